#pragma once
// Plain byte I/O of one-line text files named by Windows path text.
#include <cstddef>
#include <string>
#include <sys/stat.h>

// Writes the bytes of `ligne` then CR LF into a new file beside the named
// one, flushes it to the disk and renames it over the named file: a link of
// that name is replaced, never written through, and a failure at any point
// leaves the previous file whole (the new one is removed). False on failure,
// and when the name is held by something that is neither a file nor a link
// (a folder, a device), or by a file that may not be written.
bool ecrit_ligne_crlf(const std::string& chemin_windows, const std::string& ligne);

// The most a one-line file is read of.
inline constexpr std::size_t taille_lue_maximum = 65536;

// The bytes of the file up to its first CR, byte 26 or its end; what was read
// before a failure. Only a regular file is read (a link to one too), opened
// so that nothing blocks, and only its first taille_lue_maximum bytes: the
// empty text for anything else, and when a longer file's line does not end
// within them.
std::string lit_premiere_ligne(const std::string& chemin_windows);

// A descriptor open for reading on the regular file named by the host path
// (a link to one too), and its `stat` in `st`; -1 for anything else. What is
// no regular file (a device, a pipe) is examined without being opened.
int ouvre_fichier_regulier(const std::string& hote, struct stat& st);
