#pragma once
// What Valider makes of the text of the mask box.
#include <string>

// Every field (separated by ";" or ",") trimmed; ".avi" becomes "*.avi",
// "mkv" becomes "*.mkv"; fields joined with ";", the separator that the file
// list and the processing run split at; a result shorter than three
// characters becomes "*.*".
std::string masques_valides(const std::string& texte);
