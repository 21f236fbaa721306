#pragma once
// Unicode simple case folding: the one code point that stands for every
// case form of a character ('A' -> 'a', 'Ǎ' -> 'ǎ', 'Ά' -> 'ά', the Kelvin
// sign -> 'k'). The same on every machine: the table is built in.

// The folded form of `c`; `c` itself when it has none.
char32_t repli_casse(char32_t c);
