/*
 * Reads a folder in the background. While a TLectureUnique lives, each answer is kept under its
 * exact path text and reused. The TLectureUnique objects nest as a stack through `active`.
 */
#include "window/controles/lecture_dossier.h"

#include "platform/systeme/requetes.h"

namespace {

TLectureUnique* active = nullptr;

TLecture lit_sur_disque(const std::string& dossier) {
    TLecture lecture;
    // A missing folder still gets an empty entry list, not a null pointer.
    lecture.existe = repertoire_existe(dossier);
    lecture.entrees = std::make_shared<const std::vector<TEntreeRepertoire>>(
        lecture.existe ? entrees_du_repertoire(dossier) : std::vector<TEntreeRepertoire>{});
    return lecture;
}

} // namespace

TLectureUnique::TLectureUnique() : englobante(active) {
    active = this;
}

TLectureUnique::~TLectureUnique() {
    active = englobante;
}

std::optional<TLecture> lit_dossier(const std::string& dossier, std::chrono::milliseconds limite) {
    TLectureUnique* unique = active;
    if (unique != nullptr) {
        auto lu = unique->lus.find(dossier);
        if (lu != unique->lus.end())
            return lu->second;
    }
    // This is asked as a navigation question: a newer move makes the wait give up, and then
    // nothing is kept.
    std::optional<TLecture> lecture =
        demande_en_fond<TLecture>([dossier] { return lit_sur_disque(dossier); }, true, limite);
    // Handlers run during the wait may have ended that TLectureUnique.
    if (lecture && unique != nullptr && unique == active)
        unique->lus.emplace(dossier, *lecture);
    return lecture;
}
