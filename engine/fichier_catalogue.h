#pragma once
// The final list kept as a file: the same lines the clipboard receives, in
// the form the file's name asks for. Written to a new file beside the named
// one and renamed over it at the end, so that a failure never leaves a part
// of a catalogue under the chosen name.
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
// named by the host path, in `format`. Raises TErreurEnregistrement when it
// cannot; the file of that name is then as it was.
void enregistre_catalogue(const std::string& chemin_hote, TFormatCatalogue format,
                          const std::vector<std::string>& lignes,
                          const TCheminsReels& chemins_reels = {});
