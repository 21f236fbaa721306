#pragma once
// The final list as an OpenDocument spreadsheet of one sheet, laid out as
// it pastes.
#include "engine/octets_lignes.h"
#include "engine/presse_papier.h"

#include <optional>
#include <string>
#include <vector>

// The bytes of the .ods file: the header row (mise_en_forme_catalogue.h),
// frozen, with a filter over columns A to I, then a row per line; in a line
// of the eight columns A is a number, B to G text exactly as the list shows
// it, H the path the formula builds with a link to the entry's file, I its
// bytes when the line still says them. None when the container cannot be
// made (no memory).
std::optional<std::string> classeur_ods(const std::vector<std::string>& lignes,
                                        const TCheminsReels& chemins_reels,
                                        const TOctetsLignes& octets = {});
