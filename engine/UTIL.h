#pragma once
// List-field text utilities: the lists that users type (masks separated by
// ";", accepted names and excluded extensions separated by ",") are read
// field by field with these, tolerant of doubled separators, separators at
// either end and blanks around a field. Positions are bytes.
#include <string>

namespace UTIL {

// Every occurrence of `cherche` in `texte` becomes `remplace`.
void remplace_car(char cherche, char remplace, std::string& texte);
// How many bytes of `texte` equal `c`. Full width: a list may hold more than
// 255 separators and every field is still read.
int compte_car(char c, const std::string& texte);
// Blanks are spaces (32) only.
std::string supprime_blancs_droite(const std::string& texte);
std::string supprime_blancs_gauche(const std::string& texte);
std::string supprime_blancs(const std::string& texte);
// Field n (from 1) of the list, trimmed; "" for n = 0 or past the last field;
// "_extraitUTIL<>" for an empty list.
std::string _extrait(const std::string& liste, int n, char separateur);

} // namespace UTIL
