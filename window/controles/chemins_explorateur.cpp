/*
 * Splits, joins, normalises and resolves Windows path texts as plain bytes. resout_repertoire
 * builds on normalise_repertoire, which builds on decoupe_chemin, so every result comes out in the
 * same form.
 */
#include "window/controles/chemins_explorateur.h"

#include <cctype>

namespace {

// A text names a drive when its first character is a letter and its second a colon; what follows
// is not checked.
bool a_lecteur(const std::string& chemin) {
    return chemin.size() >= 2 && chemin[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(chemin[0]));
}

// "\" and "/" both separate names, as on Windows: one folder has one text.
bool separateur(char c) {
    return c == '\\' || c == '/';
}

char majuscule(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

TCheminDecoupe decoupe_chemin(const std::string& chemin) {
    TCheminDecoupe resultat;
    if (!a_lecteur(chemin))
        return resultat;
    resultat.racine = std::string(1, majuscule(chemin[0])) + ":\\";
    std::string nom;
    // The loop runs one step past the end so that the last name is pushed too. Empty names from
    // doubled or trailing separators are dropped, so "c:\a\\b\" gives "C:\" and {"a", "b"}.
    for (std::size_t i = 2; i <= chemin.size(); ++i) {
        if (i == chemin.size() || separateur(chemin[i])) {
            if (!nom.empty())
                resultat.dossiers.push_back(nom);
            nom.clear();
        } else {
            nom += chemin[i];
        }
    }
    return resultat;
}

std::string joint_chemin(const std::string& dossier, const std::string& nom) {
    if (!dossier.empty() && separateur(dossier.back()))
        return dossier + nom;
    return dossier + "\\" + nom;
}

std::string normalise_repertoire(const std::string& chemin) {
    TCheminDecoupe morceaux = decoupe_chemin(chemin);
    if (morceaux.racine.empty())
        return {};
    std::vector<std::string> pile;
    for (const std::string& nom : morceaux.dossiers) {
        if (nom == ".")
            continue;
        // A ".." at the root is dropped rather than climbing above it: "C:\..\x" gives "C:\x".
        if (nom == "..") {
            if (!pile.empty())
                pile.pop_back();
            continue;
        }
        pile.push_back(nom);
    }
    std::string resultat = morceaux.racine;
    for (std::size_t i = 0; i < pile.size(); ++i)
        resultat += (i == 0 ? "" : "\\") + pile[i];
    return resultat;
}

std::string resout_repertoire(const std::string& texte, const std::string& courant,
                              std::string (*rep_du_lecteur)(char)) {
    if (a_lecteur(texte)) {
        std::string reste = texte.substr(2);
        if (!reste.empty() && separateur(reste[0]))
            return normalise_repertoire(texte);
        // "E:films" starts from the current folder when that is on drive E, otherwise from the
        // folder kept for E.
        std::string base = !courant.empty() && majuscule(courant[0]) == majuscule(texte[0])
                               ? courant
                               : rep_du_lecteur(texte[0]);
        return normalise_repertoire(reste.empty() ? base : joint_chemin(base, reste));
    }
    // A leading separator takes the current folder's drive: with "C:\a" current, "\b" gives
    // "C:\b". With no current folder the result is empty.
    if (!texte.empty() && separateur(texte[0]))
        return normalise_repertoire(courant.substr(0, 2) + texte);
    return normalise_repertoire(texte.empty() ? courant : joint_chemin(courant, texte));
}
