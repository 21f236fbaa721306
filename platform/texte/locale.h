#pragma once
// What the process locale (LC_NUMERIC, as setlocale(LC_ALL, "") sets it)
// says about numbers.
#include <string>

// The decimal separator, whole: "," under fr_FR.UTF-8, "." under C or
// en_US, the two bytes of U+066B under ps_AF.UTF-8.
std::string separateur_decimal();
