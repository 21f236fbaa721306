#pragma once
// The floor: the least a walk that reads every entry's size can do here.
#include <cstdint>
#include <string>

struct TCompteParcours {
    std::int64_t entrees = 0;  // every entry but "." and ".."
    std::int64_t dossiers = 0; // the folders among them
    std::uint64_t octets = 0;  // sizes of the other entries, added up
};

// Depth-first walk of `racine` (a host path) with readdir and one fstatat per
// entry, following links as the engine's enumeration does; a sub-folder is
// opened relative to its parent. No sorting, no names kept, no path text.
TCompteParcours parcours_nu(const std::string& racine);

// The same entries walked with the system calls of the engine's enumeration
// and none of its work on names: each folder opened by its whole path, its
// names all read before any is examined, "." and ".." examined too. Against
// the floor it shows what those calls cost; against the engine, what its
// work in the program costs.
TCompteParcours parcours_appels_moteur(const std::string& racine);
