// The list utilities on any list: every field is trimmed, lies in the list,
// and the fields past the last are empty.
#include "engine/UTIL.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool rogne(const std::string& texte) {
    return texte.empty() || (texte.front() != ' ' && texte.back() != ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    if (taille < 1) {
        return 0;
    }
    const char separateur = static_cast<char>(octets[0]);
    const std::string liste(reinterpret_cast<const char*>(octets) + 1, taille - 1);

    const int nombre = UTIL::compte_car(separateur, liste);
    verifie(nombre == std::count(liste.begin(), liste.end(), separateur));

    std::string copie = liste;
    UTIL::remplace_car(separateur, '\x01', copie);
    verifie(copie.size() == liste.size());
    verifie(UTIL::compte_car(separateur, copie) == (separateur == '\x01' ? nombre : 0));

    const std::string sans_blancs = UTIL::supprime_blancs(liste);
    verifie(rogne(sans_blancs));
    verifie(liste.find(sans_blancs) != std::string::npos);
    verifie(UTIL::supprime_blancs_gauche(liste).find_first_not_of(' ') == 0 ||
            UTIL::supprime_blancs_gauche(liste).empty());

    if (liste.empty()) {
        verifie(UTIL::_extrait(liste, 1, separateur) == "_extraitUTIL<>");
        return 0;
    }
    verifie(UTIL::_extrait(liste, 0, separateur).empty());
    for (int n = 1; n <= nombre + 2; ++n) {
        // Only the empty list gives the error text: here every field is
        // a piece of the list.
        const std::string champ = UTIL::_extrait(liste, n, separateur);
        verifie(rogne(champ));
        verifie(champ.find(separateur) == std::string::npos);
        verifie(liste.find(champ) != std::string::npos);
    }
    verifie(UTIL::_extrait(liste, nombre + 2, separateur).empty());
    return 0;
}
