// Path conversions of any text: no path leaves its drive, whether the
// platform resolves it to a host path or the browsing controls normalise it;
// no host name becomes more than one name.
#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "window/controles/chemins_explorateur.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string rep_du_lecteur(char lecteur) {
    return std::string(1, lecteur) + ":\\courant\\bas";
}

// Every name of a host path below `racine` is a real name.
bool reste_sous(const std::string& hote, const std::string& racine) {
    if (hote.compare(0, racine.size(), racine) != 0) {
        return false;
    }
    if (hote.size() > racine.size() && racine != "/" && hote[racine.size()] != '/') {
        return false;
    }
    std::size_t debut = racine.size();
    while (debut < hote.size()) {
        if (hote[debut] == '/') {
            ++debut;
            continue;
        }
        const auto fin = hote.find('/', debut);
        const std::string nom = hote.substr(debut, fin - debut);
        if (nom == "." || nom == "..") {
            return false;
        }
        debut = fin == std::string::npos ? hote.size() : fin;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(octets), taille);
    const std::vector<TLecteur> lecteurs = {{'C', "/"}, {'D', "/media/ana/CLE"}, {'E', "/mnt/x"}};

    if (const auto resolu = resout_parmi(texte, lecteurs)) {
        const char lettre = static_cast<char>(texte[0] & ~0x20);
        std::string racine = "/";
        for (const TLecteur& l : lecteurs) {
            if (l.lettre == lettre) {
                racine = l.point_montage;
            }
        }
        verifie(reste_sous(resolu->hote, racine));
        verifie(resolu->hote.find('\0') == std::string::npos);
    }

    // Windows text of a host path, and back, names the same place.
    if (!texte.empty() && texte[0] == '/' && texte.find('\0') == std::string::npos) {
        const std::string windows = chemin_windows(texte);
        verifie(windows.rfind("C:\\", 0) == 0);
        verifie(resout_parmi(windows, lecteurs).has_value());
    }

    // A host name is one name of the system, and comes back whole.
    const std::string systeme = nom_vers_systeme(texte);
    verifie(systeme.find('\\') == std::string::npos);
    verifie(nom_vers_hote(systeme) == texte);

    // The browsing controls keep a folder on the drive it names.
    const std::string normalise = normalise_repertoire(texte);
    if (!normalise.empty()) {
        verifie(normalise.size() >= 3 && normalise[1] == ':' && normalise[2] == '\\');
        verifie((normalise[0] & ~0x20) == (texte[0] & ~0x20));
        verifie(normalise_repertoire(normalise) == normalise);
        for (const std::string& nom : decoupe_chemin(normalise).dossiers) {
            verifie(nom != "." && nom != "..");
        }
    }
    const std::string resolu = resout_repertoire(texte, "E:\\films\\series", &rep_du_lecteur);
    if (!resolu.empty()) {
        verifie(resolu[1] == ':' && resolu[2] == '\\');
        verifie(normalise_repertoire(resolu) == resolu);
    }
    return 0;
}
