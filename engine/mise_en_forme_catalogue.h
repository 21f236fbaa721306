#pragma once
// What the catalogue files add to the list for a reader who opens them: a
// header row naming the columns, a column I with each entry's size in
// bytes as a number (octets_lignes.h), and columns wide enough to read the
// names.
#include "engine/octets_lignes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Columns A to I.
inline constexpr std::size_t nb_colonnes_fichier = 9;

inline constexpr std::array<std::string_view, nb_colonnes_fichier> titres_colonnes = {
    "N°", "Lecteur", "Chemin", "Dossier", "Nom", "Extension", "Taille", "Lien", "Octets"};

// The widest a column is made, in characters: a longer text is read in its
// cell.
inline constexpr unsigned largeur_maximum = 60;

// The width of each column A to I in characters: its longest text (the
// title with the filter's button, column H the path shown, column I the
// bytes with their thousands separators) and a margin, at most
// largeur_maximum.
std::array<unsigned, nb_colonnes_fichier> largeurs_colonnes(const std::vector<std::string>& lignes,
                                                            const TOctetsLignes& octets);
