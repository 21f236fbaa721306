#include "memory/dernier_rep.h"

#include "platform/systeme/fichiers_texte.h"

// The program's folder is what comes before its last backslash, or before a
// drive's colon. A colon elsewhere is a byte of a folder's name on this
// system, never a separator.
std::string rep_du_programme(const std::string& chemin_programme) {
    auto position = chemin_programme.rfind('\\');
    if (position == std::string::npos && chemin_programme.size() >= 2 &&
        chemin_programme[1] == ':') {
        position = 1;
    }
    if (position == std::string::npos) {
        return std::string();
    }
    const bool barre = chemin_programme[position] == '\\';
    if (barre && position > 0 && chemin_programme[position - 1] != ':' &&
        chemin_programme[position - 1] != '\\') {
        return chemin_programme.substr(0, position);
    }
    return chemin_programme.substr(0, position + 1);
}

namespace {

// Folders of drive A (a removable disk) are never remembered. Only the drive
// designator is looked at: a colon inside a name is legal here and must not
// stop the store.
bool sur_lecteur_a(const std::string& ligne) {
    return ligne.size() >= 2 && (ligne[0] == 'a' || ligne[0] == 'A') && ligne[1] == ':';
}

} // namespace

void premiere_ligne_enregistre(const std::string& rep_programme, const std::string& suffixe,
                               const std::string& ligne, const std::function<void()>& bip) {
    if (sur_lecteur_a(ligne)) {
        return;
    }
    if (!ecrit_ligne_crlf(rep_programme + suffixe, ligne) && bip) {
        bip();
    }
}

std::string premiere_ligne_lecture(const std::string& rep_programme, const std::string& suffixe) {
    return lit_premiere_ligne(rep_programme + suffixe);
}
