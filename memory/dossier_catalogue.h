#pragma once
// The folder where the catalogue was last kept as a file: one line beside
// ~korvex.rep, so that the file dialog opens there the next time.
#include "memory/place_dernier_rep.h"

#include <string>

// The file's suffix, joined to the folder of ~korvex.rep.
inline constexpr const char* suffixe_dossier_catalogue = "\\~korvex.catalogue";

// The folder remembered, as a host path; the empty text when nothing is
// remembered or when it is no folder any more.
std::string dossier_catalogue_lecture(const TPlaceDernierRep& place);

// Remembers the folder (a host path). A failure is silent: the dialog then
// opens where it would have opened anyway.
void dossier_catalogue_enregistre(const TPlaceDernierRep& place, const std::string& dossier_hote);
