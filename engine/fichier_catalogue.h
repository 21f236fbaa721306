#pragma once
// The final list kept as a file: the same lines the clipboard receives, in
// the form the file's name asks for, each cell with the text the list shows.
// Written to a new file beside the named one, flushed to the disk and renamed
// over it at the end, so that a failure never leaves a part of a catalogue
// under the chosen name and leaves the previous file whole.
//
// .tsv: the clipboard's plain text, byte for byte. .html: the clipboard's
// HTML table as a page, with a header row (page_html_catalogue). .xlsx: one
// sheet, a header row and the lines as the paste lays them out, with each
// entry's bytes as a number in column I (catalogue_xlsx.h), built in the
// file's folder and read back whole before it replaces the old file. .ods:
// the same sheet as OpenDocument (catalogue_ods.h).
#include "engine/octets_lignes.h"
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
// going to the real paths it recorded, and the workbooks' column I giving
// the bytes `octets` holds for each line's number (the run's
// octets_memo2), where the line still says them. An empty list gives an
// empty .tsv, and a table of the header row alone. Raises
// TErreurEnregistrement when it cannot (what() is the French message that
// names the file and the cause); the file of that name is then as it was.
void enregistre_catalogue(const std::string& chemin_hote, TFormatCatalogue format,
                          const std::vector<std::string>& lignes,
                          const TCheminsReels& chemins_reels = {},
                          const TOctetsLignes& octets = {});

// Whether a catalogue could be written under the host path, asked before
// anything is walked: 0, or the errno-like cause (the folder missing, not a
// folder or not writable, the name a folder's). Asks the file system only.
int examine_destination(const std::string& chemin_hote);
// The French message of a destination refused for `erreur`, with the causes
// enregistre_catalogue gives.
std::string message_destination(const std::string& chemin_hote, int erreur);
