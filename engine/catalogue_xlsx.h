#pragma once
// The final list as an Excel workbook of one sheet, laid out as it pastes.
#include "engine/octets_lignes.h"
#include "engine/presse_papier.h"

#include <string>
#include <vector>

// What ecrit_classeur_xlsx gives besides 0 and an errno.
inline constexpr int erreur_cellule_trop_longue = -1;
inline constexpr int erreur_trop_de_lignes = -2;
// libxlsxwriter refused the workbook, or what it wrote does not read back
// whole.
inline constexpr int erreur_classeur_incomplet = -3;

// Writes the workbook to the file of that host path (created or truncated):
// the header row (mise_en_forme_xlsx.h), then a row per line; in a line of
// the eight columns A is a number, B to G text exactly as the list shows
// it, H the path the formula builds with a hyperlink to the entry's file
// (past the 65,530 links a sheet holds, a HYPERLINK() formula whose result
// is the path, or the path alone when Excel's formulas cannot carry it), I
// its bytes when the line still says them. Its parts are built in the
// file's folder, its numbers written with a point in every locale, and the
// file is read back whole (relecture_xlsx.h) before 0 is given. 0, or the
// errno of a failure of the file, or one of the errors above.
int ecrit_classeur_xlsx(const std::string& hote, const std::vector<std::string>& lignes,
                        const TCheminsReels& chemins_reels, const TOctetsLignes& octets = {});
