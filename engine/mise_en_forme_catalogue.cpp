#include "engine/mise_en_forme_catalogue.h"

#include <algorithm>
#include <optional>

namespace {

// Characters of UTF-8 text: every byte but the continuation bytes (a byte
// that is no UTF-8 is shown as one U+FFFD).
std::size_t nb_caracteres(std::string_view texte) {
    return static_cast<std::size_t>(std::count_if(texte.begin(), texte.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Digits and thousands separators of a size.
std::size_t largeur_octets(std::uint64_t taille) {
    std::size_t chiffres = 1;
    for (; taille >= 10; taille /= 10) {
        ++chiffres;
    }
    return chiffres + (chiffres - 1) / 3;
}

// Room for the filter's button beside a title, and around a text.
constexpr std::size_t bouton_filtre = 3;
constexpr std::size_t marge = 2;

} // namespace

std::array<unsigned, nb_colonnes_fichier> largeurs_colonnes(const std::vector<std::string>& lignes,
                                                            const TOctetsLignes& octets) {
    std::array<std::size_t, nb_colonnes_fichier> plus_longs{};
    for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
        plus_longs[c] = nb_caracteres(titres_colonnes[c]) + bouton_filtre;
    }
    for (const std::string& ligne : lignes) {
        std::array<std::size_t, nb_colonnes_fichier> longueurs{};
        std::size_t colonne = 0;
        std::size_t debut = 0;
        for (;;) {
            const auto tab = ligne.find('\t', debut);
            if (colonne < nb_colonnes_fichier) {
                longueurs[colonne] = nb_caracteres(std::string_view(ligne).substr(
                    debut, tab == std::string::npos ? tab : tab - debut));
            }
            ++colonne;
            if (tab == std::string::npos) {
                break;
            }
            debut = tab + 1;
        }
        if (colonne == 8) {
            // H shows the path B & C & D & "\" & E & F, not its formula.
            longueurs[7] =
                longueurs[1] + longueurs[2] + longueurs[3] + 1 + longueurs[4] + longueurs[5];
            if (const std::optional<std::uint64_t> taille = octets_de_ligne(ligne, octets)) {
                longueurs[8] = largeur_octets(*taille);
            }
        }
        for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
            plus_longs[c] = std::max(plus_longs[c], longueurs[c]);
        }
    }
    std::array<unsigned, nb_colonnes_fichier> largeurs{};
    for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
        largeurs[c] =
            static_cast<unsigned>(std::min<std::size_t>(plus_longs[c] + marge, largeur_maximum));
    }
    return largeurs;
}
