#pragma once
// The workbook's layout for a reader: the header row, frozen and with a
// filter over the columns, the widths of the columns, and column I, each
// entry's size in bytes as a number with its thousands grouped.
#include "engine/octets_lignes.h"

#include <xlsxwriter.h>

#include <string>
#include <vector>

struct TMiseEnFormeXlsx {
    lxw_format* octets = nullptr;
};

// Writes the header row in row 1 of a sheet whose lines go in the rows
// below it, sets the widths, freezes the header and sets the filter over
// columns A to I of every row. The format of column I is kept in
// `mise_en_forme`.
lxw_error met_en_forme_xlsx(lxw_workbook* classeur, lxw_worksheet* feuille,
                            const std::vector<std::string>& lignes, const TOctetsLignes& octets,
                            TMiseEnFormeXlsx& mise_en_forme);

// Column I of the row of `ligne`: its bytes as a number, when the line
// still says them (octets_de_ligne); nothing otherwise.
lxw_error ecrit_octets_xlsx(lxw_worksheet* feuille, lxw_row_t rangee, const std::string& ligne,
                            const TOctetsLignes& octets, const TMiseEnFormeXlsx& mise_en_forme);
