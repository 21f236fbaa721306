#pragma once
// The fixed texts of the window that are longer than a caption.
#include <string>
#include <vector>

// The 22 lines of the help panel Memo3.
const std::vector<std::string>& lignes_aide();

// The filter list that start-up gives to the filter selector.
extern const char* const filtre_demarrage;

// The two example lines beside "exemple de sortie", before start-up turns
// their "|" into "#".
extern const char* const exemple_ligne_1;
extern const char* const exemple_ligne_2;
