/*
 * Keeps the exact byte size of each listed entry, indexed by listing number minus one. note_octets
 * grows the vector on demand, filling gaps with octets_inconnus. numero_de_cle takes the number
 * from a Memo1 key. octets_de_ligne gives the size back only for an eight-cell line whose column A
 * is a known number and whose column G still equals texte_taille of that size.
 */
#include "engine/octets_lignes.h"

#include "engine/TMoteur.h"

#include <cstddef>

namespace {

// A whole number of digits only, the first not 0, as the lists write it;
// 0 otherwise (or past any line count).
std::int64_t nombre(std::string_view texte) {
    // At most 18 digits keeps valeur * 10 within int64_t. A leading zero gives 0, so both "0" and
    // "07" are rejected.
    if (texte.empty() || texte.size() > 18 || texte.front() == '0') {
        return 0;
    }
    std::int64_t valeur = 0;
    for (char c : texte) {
        if (c < '0' || c > '9') {
            return 0;
        }
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

} // namespace

void note_octets(TOctetsLignes& octets, std::int64_t numero, std::uint64_t taille) {
    // Numbers start at 1; anything lower is ignored.
    if (numero < 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(numero - 1);
    // Gaps become unknown: noting number 5 in an empty vector gives five slots, four of them
    // octets_inconnus.
    if (octets.size() <= index) {
        octets.resize(index + 1, octets_inconnus);
    }
    octets[index] = taille;
}

std::int64_t numero_de_cle(std::string_view ligne) {
    // The key ends at the first tab or '|': "2-015_rep\t|..." gives "2-015_rep".
    const auto fin_cle = ligne.find_first_of("\t|");
    const std::string_view cle = ligne.substr(0, fin_cle);
    const auto tiret = cle.find('-');
    if (tiret == std::string_view::npos) {
        return 0;
    }
    std::string_view numero = cle.substr(tiret + 1);
    if (numero.size() >= 4 && numero.substr(numero.size() - 4) == "_rep") {
        numero.remove_suffix(4);
    }
    // "001" to "099": the leading zeros of the key.
    while (numero.size() > 1 && numero.front() == '0') {
        numero.remove_prefix(1);
    }
    return nombre(numero);
}

std::optional<std::uint64_t> octets_de_ligne(std::string_view ligne, const TOctetsLignes& octets) {
    // A, B to G, H: the number, six texts, the formula.
    std::string_view cellules[8];
    std::size_t nb = 0;
    std::size_t debut = 0;
    for (;;) {
        const auto tab = ligne.find('\t', debut);
        // A ninth cell ends the scan at once.
        if (nb == 8) {
            return std::nullopt;
        }
        cellules[nb++] = ligne.substr(debut, tab == std::string_view::npos ? tab : tab - debut);
        if (tab == std::string_view::npos) {
            break;
        }
        debut = tab + 1;
    }
    if (nb != 8) {
        return std::nullopt;
    }
    const std::int64_t numero = nombre(cellules[0]);
    if (numero < 1 || static_cast<std::uint64_t>(numero) > octets.size()) {
        return std::nullopt;
    }
    const std::uint64_t taille = octets[static_cast<std::size_t>(numero - 1)];
    // The size text is computed again and compared with column G, so an edited size drops the byte
    // count.
    if (taille == octets_inconnus || texte_taille(taille) != cellules[6]) {
        return std::nullopt;
    }
    return taille;
}
