#include "window/controles/lecture_dossier.h"

namespace {

TLectureUnique* active = nullptr;

} // namespace

TLectureUnique::TLectureUnique() : englobante(active) {
    active = this;
}

TLectureUnique::~TLectureUnique() {
    active = englobante;
}

TEntrees lit_dossier(const std::string& dossier) {
    if (active == nullptr)
        return std::make_shared<const std::vector<TEntreeRepertoire>>(
            entrees_du_repertoire(dossier));
    TEntrees& lu = active->lus[dossier];
    if (lu == nullptr)
        lu = std::make_shared<const std::vector<TEntreeRepertoire>>(entrees_du_repertoire(dossier));
    return lu;
}
