#pragma once
// What the process locale (LC_NUMERIC, as setlocale(LC_ALL, "") sets it)
// says about numbers.

// The decimal separator: ',' under fr_FR.UTF-8, '.' under C or en_US.
char separateur_decimal();
