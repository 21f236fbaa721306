/*
 * Keeps the recorded folders in parallel vectors, textes and identites sharing each index, with
 * two hash multimaps and a list that point back at those indexes. ajoute appends to all of them
 * together and vide clears them together, so every stored index stays valid. Lookups hash the key,
 * then confirm each hit by an exact comparison, because different texts or identities can share a
 * hash.
 */
#include "engine/dossiers_traites.h"

#include "platform/texte/comparaison.h"

#include <algorithm>

namespace {

std::uint64_t hache(const TIdentite& identite) {
    return identite.peripherique * 0x9E3779B97F4A7C15ull ^ identite.inode;
}

} // namespace

void TDossiersTraites::ajoute(const std::string& rep, const std::optional<TIdentite>& identite) {
    const std::size_t index = textes.size();
    textes.push_back(rep);
    identites.push_back(identite);
    par_texte.emplace(empreinte_sans_casse(rep), index);
    if (identite) {
        par_identite.emplace(hache(*identite), index);
    } else {
        sans_identite.push_back(index);
    }
}

void TDossiersTraites::vide() {
    textes.clear();
    identites.clear();
    par_texte.clear();
    par_identite.clear();
    sans_identite.clear();
}

std::vector<std::string> TDossiersTraites::meme_texte(const std::string& rep) const {
    std::vector<std::size_t> trouves;
    const auto [debut, fin] = par_texte.equal_range(empreinte_sans_casse(rep));
    for (auto it = debut; it != fin; ++it) {
        if (egal_sans_casse(textes[it->second], rep)) {
            trouves.push_back(it->second);
        }
    }
    // In the order recorded, as ListBox1 shows them.
    std::sort(trouves.begin(), trouves.end());
    std::vector<std::string> resultat;
    for (const std::size_t i : trouves) {
        resultat.push_back(textes[i]);
    }
    return resultat;
}

std::vector<std::string> TDossiersTraites::autres_candidats(const std::string& rep,
                                                            const TIdentite& identite) const {
    // Folders recorded without an identity are always candidates, since nothing rules them out;
    // the sort then restores recording order, which the multimap does not keep.
    std::vector<std::size_t> trouves = sans_identite;
    const auto [debut, fin] = par_identite.equal_range(hache(identite));
    for (auto it = debut; it != fin; ++it) {
        if (identites[it->second] == identite) {
            trouves.push_back(it->second);
        }
    }
    std::sort(trouves.begin(), trouves.end());
    std::vector<std::string> resultat;
    for (const std::size_t i : trouves) {
        if (!egal_sans_casse(textes[i], rep)) {
            resultat.push_back(textes[i]);
        }
    }
    return resultat;
}
