#pragma once
// Plain byte I/O of one-line text files named by Windows path text, and the
// store that replaces a whole file at once.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Fills a new file beside the one named by the host path and renames it over
// that file once all is on the disk: a link of that name is replaced, never
// written through, and a failure at any point leaves the previous file whole
// (the new one is removed). The new file is named by temporaires.h's rule,
// short whatever the name; the temporaries of that name an interrupted store
// left are removed first. `remplit` gets the new file's descriptor, open for
// writing, and its name, for a writer that opens the name itself; it gives
// 0, or the errno of its failure. A file keeps the permissions of the one it
// replaces, and its owner and group where this process may give them. The
// rename makes a new file: a hard link to the old one keeps the old content.
// The result is 0, or the errno of the failure: EISDIR when the name is held
// by something that is neither a file nor a link (a folder, a device),
// EACCES by a file that may not be written.
int remplace_fichier(const std::string& hote,
                     const std::function<int(int fd, const std::string& temporaire)>& remplit);

// remplace_fichier with exactly these bytes.
int remplace_par_octets(const std::string& hote, std::string_view octets);

// Stores the bytes of `ligne` then CR LF through remplace_par_octets. False
// on any failure of it, and when the text names no host path.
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
