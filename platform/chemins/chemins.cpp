/*
 * Converts between Windows-style paths ("D:\dir\file") and host paths, and keeps a current
 * directory per drive letter. A Windows path is checked, matched by its letter to a drive in a
 * list of TLecteur, split into parts with "." and ".." settled on the text, and each part is
 * turned back into a host name before being joined onto the drive's mount point. nom_vers_systeme
 * and nom_vers_hote are inverse maps on single names, so a host name holding a backslash or one of
 * the two reserved characters survives the round trip. The per-drive directories live in one
 * process-wide map guarded by verrou_courants.
 */
#include "platform/chemins/chemins.h"

#include "platform/chemins/lecteurs.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

constexpr std::string_view barre_hote = barre_oblique_hote;

char majuscule(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool est_lettre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Taken by both readers and writers of reps_courants, which may be called from several threads.
std::mutex verrou_courants;
std::map<char, std::string>& reps_courants() {
    static std::map<char, std::string> reps;
    return reps;
}

} // namespace

// Splits on any byte of `separateurs`, dropping empty parts and "."; ".." removes the previous
// part and is ignored at the root, e.g. "a\..\..\b" gives ["b"]. The `<=` lets a final part with
// no separator after it be read.
std::vector<std::string_view> parties_du_chemin(std::string_view texte,
                                                std::string_view separateurs) {
    std::vector<std::string_view> parties;
    std::size_t debut = 0;
    while (debut <= texte.size()) {
        auto fin = texte.find_first_of(separateurs, debut);
        if (fin == std::string_view::npos) {
            fin = texte.size();
        }
        const auto partie = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (partie == "..") {
            if (!parties.empty()) {
                parties.pop_back();
            }
        } else if (!partie.empty() && partie != ".") {
            parties.push_back(partie);
        }
    }
    return parties;
}

std::optional<TCheminResolu> resout_parmi(const std::string& chemin_windows,
                                          const std::vector<TLecteur>& lecteurs) {
    // A path that is not letter-colon, or that holds a NUL byte, resolves to nothing rather than
    // to a truncated host path.
    if (chemin_windows.size() < 2 || !est_lettre(chemin_windows[0]) || chemin_windows[1] != ':' ||
        chemin_windows.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const char lettre = majuscule(chemin_windows[0]);
    const auto lecteur = std::find_if(lecteurs.begin(), lecteurs.end(), [&](const TLecteur& l) {
        return majuscule(l.lettre) == lettre;
    });
    if (lecteur == lecteurs.end()) {
        return std::nullopt;
    }

    // ".." is resolved here, on the text, as Windows does, and stops at the
    // drive's root: the host never sees a ".." that could lead out of a drive.
    const std::vector<std::string_view> parties =
        parties_du_chemin(std::string_view(chemin_windows).substr(2), "\\/");

    // The second field is true when nothing follows the drive. A slash is added only when the text
    // does not already end in one, so a root point "/" gives "/x" rather than "//x"; with point
    // "/media/a", "D:\x\..\y" gives "/media/a/y".
    TCheminResolu resultat{lecteur->point_montage, parties.empty()};
    for (const auto partie : parties) {
        if (resultat.hote.empty() || resultat.hote.back() != '/') {
            resultat.hote += '/';
        }
        resultat.hote += nom_vers_hote(std::string(partie));
    }
    return resultat;
}

std::optional<TCheminResolu> resout_chemin(const std::string& chemin_windows) {
    // C: always maps to the host root, without asking lecteurs_connus.
    if (!chemin_windows.empty() && majuscule(chemin_windows[0]) == 'C') {
        static const std::vector<TLecteur> racine{{'C', "/"}};
        return resout_parmi(chemin_windows, racine);
    }
    return resout_parmi(chemin_windows, lecteurs_connus());
}

std::optional<std::string> chemin_hote(const std::string& chemin_windows) {
    auto resolu = resout_chemin(chemin_windows);
    if (!resolu) {
        return std::nullopt;
    }
    return std::move(resolu->hote);
}

std::string chemin_windows(const std::string& chemin_hote_absolu) {
    const std::vector<std::string_view> parties = parties_du_chemin(chemin_hote_absolu, "/");
    std::string resultat = "C:";
    for (const auto partie : parties) {
        resultat += '\\';
        resultat += nom_vers_systeme(std::string(partie));
    }
    if (parties.empty()) {
        resultat += '\\';
    }
    return resultat;
}

namespace {

constexpr std::string_view echappement = echappement_hote;

// U+F05C or U+F05D at the start of `texte`: the two characters a shown name
// gives for something else than themselves.
bool est_reserve(std::string_view texte) {
    return texte.size() >= 3 && texte[0] == '\xEF' && texte[1] == '\x81' &&
           (texte[2] == '\x9C' || texte[2] == '\x9D');
}

} // namespace

// One to one: a host backslash is U+F05C; a host U+F05C or U+F05D is
// U+F05D followed by itself, so that no two host names are shown alike.
std::string nom_vers_systeme(const std::string& nom_hote) {
    // Fast path: without a backslash or a 0xEF lead byte, no name needs changing.
    if (nom_hote.find_first_of("\\\xEF") == std::string::npos) {
        return nom_hote;
    }
    std::string resultat;
    resultat.reserve(nom_hote.size() + 8);
    for (std::size_t i = 0; i < nom_hote.size(); ++i) {
        if (nom_hote[i] == '\\') {
            resultat += barre_hote;
        } else if (est_reserve(std::string_view(nom_hote).substr(i))) {
            resultat += echappement;
            resultat.append(nom_hote, i, 3);
            // Skips the two further bytes just copied as part of the reserved character.
            i += 2;
        } else {
            resultat += nom_hote[i];
        }
    }
    return resultat;
}

// The inverse: U+F05C is a backslash, U+F05D followed by U+F05C or U+F05D
// is that character. A text that no host name gives (U+F05D alone) keeps
// its bytes.
std::string nom_vers_hote(const std::string& nom_systeme) {
    if (nom_systeme.find('\xEF') == std::string::npos) {
        return nom_systeme;
    }
    std::string resultat;
    resultat.reserve(nom_systeme.size());
    const std::string_view texte(nom_systeme);
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const std::string_view reste = texte.substr(i);
        if (reste.starts_with(barre_hote)) {
            resultat += '\\';
            i += 2;
        } else if (reste.starts_with(echappement) && est_reserve(reste.substr(3))) {
            resultat.append(reste.substr(3, 3));
            i += 5;
        } else {
            resultat += texte[i];
        }
    }
    return resultat;
}

std::string rep_courant_lecteur(char lettre) {
    lettre = majuscule(lettre);
    const std::lock_guard garde(verrou_courants);
    const auto trouve = reps_courants().find(lettre);
    if (trouve != reps_courants().end()) {
        return trouve->second;
    }
    // A drive never given a directory starts at its root.
    return std::string{lettre, ':', '\\'};
}

void fixe_rep_courant_lecteur(const std::string& chemin_windows) {
    // Paths without a drive letter are ignored; the letter is stored upper-case so "d:" and "D:"
    // share one entry.
    if (chemin_windows.size() < 2 || !est_lettre(chemin_windows[0]) || chemin_windows[1] != ':') {
        return;
    }
    const std::lock_guard garde(verrou_courants);
    reps_courants()[majuscule(chemin_windows[0])] = chemin_windows;
}
