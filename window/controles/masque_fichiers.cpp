/*
 * Parses a ";"-separated mask into case-folded patterns and counts how many of them a file name
 * matches. An ASCII name against an ASCII pattern compares byte by byte after ASCII lower-casing.
 * Any other pair compares as UTF-32 code points after Qt case folding, so the costly conversion
 * runs only when a non-ASCII text is involved.
 */
#include "window/controles/masque_fichiers.h"

#include "engine/UTIL.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace {

bool est_ascii(const std::string& texte) {
    return std::all_of(texte.begin(), texte.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string minuscules_ascii(std::string texte) {
    for (char& c : texte)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texte;
}

std::u32string minuscules_unicode(const std::string& texte) {
    QList<uint> points = QString::fromUtf8(texte).toCaseFolded().toUcs4();
    return std::u32string(points.begin(), points.end());
}

// Greedy matching with one step back to the last "*": linear in practice,
// and never exponential whatever the number of stars.
template <class Vue> bool correspond(Vue motif, Vue nom) {
    std::size_t m = 0, n = 0;
    std::size_t etoile = Vue::npos, reprise = 0;
    while (n < nom.size()) {
        if (m < motif.size() && (motif[m] == '?' || motif[m] == nom[n])) {
            ++m;
            ++n;
        } else if (m < motif.size() && motif[m] == '*') {
            // Remembers the star and the place in the name where it began. On a later mismatch the
            // star takes one more character, and matching restarts just after the star. For
            // example, "*.txt" against "a.b.txt" backs up until the star absorbs "a.b".
            etoile = m++;
            reprise = n;
        } else if (etoile != Vue::npos) {
            m = etoile + 1;
            n = ++reprise;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc*" takes "abc".
    while (m < motif.size() && motif[m] == '*')
        ++m;
    return m == motif.size();
}

template <class Vue> bool correspond_avec_point_etoile(Vue motif, Vue nom) {
    if (correspond(motif, nom))
        return true;
    std::size_t taille = motif.size();
    // Retries without a final ".*": "*.*" fails on "README", which has no dot, but "*" then takes
    // it.
    return taille >= 2 && motif[taille - 2] == '.' && motif[taille - 1] == '*' &&
           correspond(motif.substr(0, taille - 2), nom);
}

} // namespace

bool correspond_motif(std::string_view motif, std::string_view nom) {
    return correspond(motif, nom);
}

bool correspond_motif(std::u32string_view motif, std::u32string_view nom) {
    return correspond(motif, nom);
}

TMasqueFichiers::TMasqueFichiers(const std::string& masque) {
    std::size_t debut = 0;
    while (true) {
        std::size_t fin = masque.find(';', debut);
        // When fin is npos, fin - debut still reaches the end of the mask, since substr clips the
        // count.
        std::string texte = UTIL::supprime_blancs(masque.substr(debut, fin - debut));
        // An empty pattern names no file.
        if (!texte.empty()) {
            TMotif motif;
            motif.est_ascii = est_ascii(texte);
            if (motif.est_ascii)
                motif.ascii = minuscules_ascii(texte);
            motif.unicode = minuscules_unicode(texte);
            motifs.push_back(std::move(motif));
        }
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
}

int TMasqueFichiers::correspondances(const std::string& nom) const {
    // An empty or blank-only mask matches nothing.
    if (motifs.empty())
        return 0;
    int total = 0;
    if (est_ascii(nom)) {
        std::string nom_replie = minuscules_ascii(nom);
        std::u32string nom_unicode;
        for (const TMotif& motif : motifs) {
            if (motif.est_ascii) {
                total += correspond_avec_point_etoile(std::string_view(motif.ascii),
                                                      std::string_view(nom_replie));
            } else {
                // An ASCII name widens byte by byte to UTF-32, which equals its code points. This
                // is done once, and only when a non-ASCII pattern first needs it.
                if (nom_unicode.empty())
                    nom_unicode.assign(nom_replie.begin(), nom_replie.end());
                total += correspond_avec_point_etoile(std::u32string_view(motif.unicode),
                                                      std::u32string_view(nom_unicode));
            }
        }
        return total;
    }
    std::u32string nom_unicode = minuscules_unicode(nom);
    for (const TMotif& motif : motifs)
        total += correspond_avec_point_etoile(std::u32string_view(motif.unicode),
                                              std::u32string_view(nom_unicode));
    return total;
}
