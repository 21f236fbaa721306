#pragma once
// The parts of a zip container (a workbook), read through unzip.
#include <cstdio>
#include <string>
#include <vector>

inline std::string sortie_de(const std::string& commande) {
    std::string resultat;
    FILE* sortie = popen(commande.c_str(), "r");
    if (sortie == nullptr) {
        return resultat;
    }
    char tampon[65536];
    for (std::size_t lus; (lus = fread(tampon, 1, sizeof tampon, sortie)) > 0;) {
        resultat.append(tampon, lus);
    }
    pclose(sortie);
    return resultat;
}

// A member of the container (a '[' is no wildcard of unzip's here).
inline std::string membre_zip(const std::string& zip, const std::string& membre) {
    std::string motif;
    for (const char c : membre) {
        if (c == '[') {
            motif += '\\';
        }
        motif += c;
    }
    return sortie_de("unzip -p '" + zip + "' '" + motif + "'");
}

// The names of its members, in their order.
inline std::vector<std::string> membres_zip(const std::string& zip) {
    std::vector<std::string> noms;
    const std::string liste = sortie_de("unzip -Z1 '" + zip + "'");
    std::size_t debut = 0;
    for (std::size_t fin; (fin = liste.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        noms.push_back(liste.substr(debut, fin - debut));
    }
    return noms;
}
