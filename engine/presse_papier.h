#pragma once
// The two forms of the final list on the clipboard, built from the lines of
// Memo2 as they are now: the plain text a spreadsheet imports as text
// columns, and an HTML table for the spreadsheets that take HTML first.
#include <string>
#include <string_view>
#include <vector>

// Whether a spreadsheet would read the text of a cell as something other
// than that same text: a formula, a number, a date, a time, a boolean.
bool cellule_a_proteger(std::string_view texte);

// ="..." with the inner double quotes doubled: the cell pastes as the exact
// text, never as a live formula.
std::string cellule_protegee(std::string_view texte);

// Every line followed by CR LF. In a line of the eight columns A to H, the
// cells B to F that a spreadsheet would not keep as text are written as
// ="..."; every other byte is the line's own.
std::string texte_presse_papier(const std::vector<std::string>& lignes);

// One HTML table, a row per line, every cell marked as text and kept on one
// line. In a line of the eight columns, H is a link to the entry's file on
// this machine, shown as the path its formula builds; a line of any other
// shape gives its TAB-separated pieces as text cells.
std::string html_presse_papier(const std::vector<std::string>& lignes);

// "file://" and the host path, every byte but the unreserved ones and the
// slash percent-encoded.
std::string url_fichier(const std::string& chemin_hote);
