#pragma once
// Text as XML character data, for the spreadsheets' forms of the list: the
// markup characters escaped, and what XML 1.0 cannot hold (control
// characters, U+FFFE, U+FFFF, a byte that is no UTF-8) as U+FFFD, which
// both spreadsheets show; otherwise they drop the whole cell.
#include <string>
#include <string_view>

struct TFormeXml {
    // Each space as this text (OpenDocument's <text:s/>, since a reader
    // joins runs of spaces in a paragraph); empty: as it is.
    std::string_view espace;
    // TAB, LF and CR as character references rather than U+FFFD, where the
    // reader keeps them (Gnumeric's cells).
    bool blancs_gardes = false;
};

void ajoute_texte_xml(std::string& xml, std::string_view texte, const TFormeXml& forme = {});
