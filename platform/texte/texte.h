#pragma once
// Byte-text helpers.
#include <cstddef>
#include <string>
#include <string_view>

// Only the bytes a-z become A-Z; every other byte stays.
std::string majuscules(std::string texte);

// The length of the well-formed UTF-8 sequence that begins at `i` (Unicode,
// table 3-7: no overlong form, no surrogate, nothing above U+10FFFF), or 0
// when none does.
std::size_t longueur_utf8(std::string_view texte, std::size_t i);

// Appends the UTF-8 bytes of the code point `point` (at most U+10FFFF).
void ajoute_utf8(std::string& texte, char32_t point);

// The text a window shows for these bytes (Qt reads them so): each byte
// that begins no well-formed UTF-8 sequence and lies in none becomes one
// U+FFFD, so a cut sequence E2 82 shows two of them; every well-formed
// sequence stays, U+FFFE and the control characters included.
std::string texte_affiche(std::string_view octets);
