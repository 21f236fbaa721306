#pragma once
// The pieces of chemins.h that do not touch the machine: reading the mount
// table and resolving a Windows path text among a given list of drives. Kept
// apart so that the drive rules can be checked without mounting anything.
#include "platform/chemins.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Drives from the text of /proc/self/mounts: C: ("/") first, then every
// distinct mount point under /media/, /run/media/ or /mnt/, sorted by its
// bytes, from D: to Z:. Octal escapes of the mount table (\040 for a space)
// are decoded.
std::vector<TLecteur> lecteurs_des_montages(std::string_view texte_montages);

struct TCheminResolu {
    std::string hote; // host path
    bool racine;      // the text names its drive's root
};

// Resolves a Windows path text among `lecteurs`: drive letter without case,
// "\" and "/" both separate, empty and "." parts are dropped, ".." goes up
// but never above the drive's root, and U+F05C inside a part becomes a
// backslash of the host name. Nothing when the text has no drive designator,
// names a drive not in the list, or holds a NUL byte.
std::optional<TCheminResolu> resout_parmi(const std::string& chemin_windows,
                                          const std::vector<TLecteur>& lecteurs);

// The same among the drives of the machine. Drive C: needs no look at the
// mount table, so the walk of C: folders stays cheap.
std::optional<TCheminResolu> resout_chemin(const std::string& chemin_windows);
