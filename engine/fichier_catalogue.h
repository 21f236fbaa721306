#pragma once
// The final list kept as a file: the same lines the clipboard receives, in
// the form the file's name asks for, each cell with the text the list shows.
// Written to a new file beside the named one, flushed to the disk and renamed
// over it at the end, so that a failure never leaves a part of a catalogue
// under the chosen name and leaves the previous file whole.
//
// .tsv: the clipboard's plain text, byte for byte. .html: the clipboard's
// HTML table as a whole document. .xlsx: one sheet, laid out as the paste
// (catalogue_xlsx.h), built in the file's folder and read back whole before
// it replaces the old file. .ods: the same sheet as OpenDocument
// (catalogue_ods.h).
#include "engine/presse_papier.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class TFormatCatalogue { texte, html, xlsx, ods };

// The form a file name asks for by its extension (".tsv", ".html", ".xlsx",
// ".ods", any case); none for any other name.
std::optional<TFormatCatalogue> format_du_fichier(const std::string& chemin_hote);

// A catalogue that could not be written; what() is the French message the
// user reads.
class TErreurEnregistrement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `lignes` (the lines of the final list as they are now) to the file
// named by the host path, in `format`, the links of the lines the run wrote
// going to the real paths it recorded. An empty list gives an empty .tsv and
// an empty table. Raises TErreurEnregistrement when it cannot (what() is
// the French message that names the file and the cause); the file of that
// name is then as it was.
void enregistre_catalogue(const std::string& chemin_hote, TFormatCatalogue format,
                          const std::vector<std::string>& lignes,
                          const TCheminsReels& chemins_reels = {});
