#pragma once
// The final list as an Excel workbook of one sheet, laid out as it pastes.
#include "engine/octets_lignes.h"
#include "engine/presse_papier.h"

#include <string>
#include <vector>

// What ecrit_classeur_xlsx gives besides 0 and an errno.
inline constexpr int erreur_cellule_trop_longue = -1;
inline constexpr int erreur_trop_de_lignes = -2;

// Writes the workbook to the file of that host path (created or truncated):
// the header row (mise_en_forme_xlsx.h), then a row per line; in a line of
// the eight columns A is a number, B to G text exactly as the list shows
// it, H the path the formula builds with a hyperlink to the entry's file,
// I its bytes when the line still says them. 0, or the errno of a failure
// of the file, or one of the errors above.
int ecrit_classeur_xlsx(const std::string& hote, const std::vector<std::string>& lignes,
                        const TCheminsReels& chemins_reels, const TOctetsLignes& octets = {});
