#pragma once
// The TAB-separated pieces of a line of Memo1: the sort key, the marker, then
// drive letter, parent path, folder, name, extension and size text.
#include <string>
#include <vector>

inline std::vector<std::string> colonnes(const std::string& ligne) {
    std::vector<std::string> morceaux;
    std::size_t debut = 0;
    for (;;) {
        const auto tab = ligne.find('\t', debut);
        morceaux.push_back(ligne.substr(debut, tab - debut));
        if (tab == std::string::npos) {
            return morceaux;
        }
        debut = tab + 1;
    }
}

// The names listed in `memo` (columns E and F of each line joined), in
// listing order.
inline std::vector<std::string> noms_listes(const std::vector<std::string>& memo) {
    std::vector<std::string> noms;
    for (const std::string& ligne : memo) {
        const std::vector<std::string> c = colonnes(ligne);
        noms.push_back(c.at(4) + c.at(5));
    }
    return noms;
}
