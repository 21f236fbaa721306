#include "memory/dernier_rep.h"

#include "platform/systeme/fichiers_texte.h"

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
