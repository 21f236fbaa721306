#pragma once
// Linguistic comparison of UTF-8 texts, the same on every machine whatever
// locales it has: case ignored (Unicode simple case folding); hyphens and apostrophes passed over,
// deciding only between otherwise equal texts; punctuation, blanks, TAB and other symbols before
// digits, digits before letters; accents deciding only between texts equal without them; accented
// Latin letters with their base letter.
#include <cstdint>
#include <string_view>

// Negative, zero or positive as a sorts before, with or after b.
int compare_linguistique(std::string_view a, std::string_view b);

// Equal for the same comparison with letter case alone left aside: "C:\Films"
// and "c:\films" are the same folder to a user, "C:\Film" and "C:\Filmé" not.
bool egal_sans_casse(std::string_view a, std::string_view b);

// A hash that every two texts equal for egal_sans_casse share, so that such a
// text is found among many without comparing it to each.
std::uint64_t empreinte_sans_casse(std::string_view texte);
