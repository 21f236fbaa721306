#pragma once
// Plain byte I/O of one-line text files named by Windows path text.
#include <string>

// Creates or truncates the file, writes the bytes of `ligne` then CR LF.
// False when opening, writing or closing failed (the first failure ends it).
bool ecrit_ligne_crlf(const std::string& chemin_windows, const std::string& ligne);

// The bytes of the file up to its first CR, byte 26 or its end; what was read
// before a failure (the empty text when it cannot be opened).
std::string lit_premiere_ligne(const std::string& chemin_windows);
