#include "engine/fichier_retenu.h"

#include "engine/UTIL.h"
#include "platform/texte.h"

#include <vector>

std::string extension_nom(const std::string& nom) {
    const auto position = nom.find_last_of(".\\:");
    if (position == std::string::npos || nom[position] != '.') {
        return std::string();
    }
    return nom.substr(position);
}

namespace {

// The fields of a "," list as every reader of a list takes them. A walk asks
// for the list at every entry, so the fields of the last text read are kept:
// the text is still read at each use, and a change of it applies at once.
struct TListeLue {
    std::string texte;
    std::vector<std::string> champs;
    bool lue = false;

    // `forme` turns a trimmed field into what is compared.
    template <typename TForme>
    const std::vector<std::string>& champs_de(const std::string& liste, TForme forme) {
        if (!lue || liste != texte) {
            texte = liste;
            champs.clear();
            const int nombre = UTIL::compte_car(',', liste) + 1;
            for (int i = 1; i <= nombre; ++i) {
                champs.push_back(forme(UTIL::supprime_blancs(UTIL::_extrait(liste, i, ','))));
            }
            lue = true;
        }
        return champs;
    }
};

bool nom_autorise(const std::string& nom, const std::string& liste) {
    thread_local TListeLue autorises;
    for (const std::string& champ :
         autorises.champs_de(liste, [](std::string champ) { return champ; })) {
        if (champ == nom) {
            return true;
        }
    }
    return false;
}

bool extension_exclue(const std::string& extension, const std::string& liste) {
    thread_local TListeLue exclues;
    const auto forme = [](const std::string& champ) { return "." + majuscules(champ); };
    for (const std::string& exclue : exclues.champs_de(liste, forme)) {
        if (exclue == extension) {
            return true;
        }
    }
    return false;
}

} // namespace

bool fichier_retenu(const TEntreeRepertoire& entree, const std::string& masque,
                    TReglages& reglages) {
    const bool repertoire = (entree.attributs & attr_repertoire) != 0;
    const int genre = reglages.que_fic_ou_non();
    if ((genre == 0 && repertoire) || (genre == 2 && !repertoire)) {
        return false;
    }
    if (repertoire && (entree.nom == "." || entree.nom == "..")) {
        return false;
    }
    const std::string extension = majuscules(extension_nom(entree.nom));
    if (masque != ".*" && extension != masque) {
        return false;
    }
    if (reglages.fichier_autorise() && nom_autorise(entree.nom, reglages.Edit3())) {
        return true;
    }
    if (!reglages.extension_exclue()) {
        return true;
    }
    return !extension_exclue(extension, reglages.Edit2());
}
