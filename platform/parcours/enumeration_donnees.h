#pragma once
// What an open enumeration holds, shared with the walk's way down
// (descente.h), which gives a deep folder's descriptor back while its
// sub-folders are walked.
#include "platform/parcours/enumeration.h"

#include <cstddef>
#include <string>
#include <vector>

struct TEnumeration::TDonnees {
    // The open folder; -1 when it could not be opened, and while the way down
    // holds its descriptor back.
    int fd = -1;
    // Each name preceded by the type byte the folder gave for it and ended by
    // its NUL, so that a name is handed to fstatat as it stands; `debuts`
    // holds where each name begins, in order.
    std::string noms;
    std::vector<std::size_t> debuts;
    std::size_t suivant = 0;
    int points_restants = 0; // "." and ".." still to give

    TDonnees() = default;
    TDonnees(const TDonnees&) = delete;
    TDonnees& operator=(const TDonnees&) = delete;
    ~TDonnees();

    // Gives no further entry.
    void termine() {
        suivant = debuts.size();
        points_restants = 0;
    }
};

// Reads the names of the folder open at `fd` into `d`, sorted in the order
// of the names as the system shows them. The descriptor stays its owner's
// (`d.fd` for an enumeration, set as soon as it is opened), so that one
// owner closes it once, whatever this throws. The errno of a read error
// midway (the names read before it stay), else 0.
int lit_noms(TEnumeration::TDonnees& d, int fd);

// Puts the names of `d` in the order of the names as the system shows them.
void trie_noms(TEnumeration::TDonnees& d);

// Examines the name `nom` of the folder open at `fd` (the type byte the
// folder gave precedes it) into `entree`: 1 when it is given, 0 when it is
// gone. `erreur` receives the errno of an examination that failed (the
// entry is then an empty file). A plain file costs one statx of its kind
// and size (examine_fichier); one marked by marque_non_voulus() nothing.
int examine_entree(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur);

// The type byte of a name that its folder listed as a plain file and
// whose size is not wanted (marque_non_voulus): examine_entree() gives it
// unexamined (TEntreeRepertoire::examinee). No d_type has this value.
inline constexpr unsigned char type_fichier_non_voulu = 0xF6;

// Marks the names [debut, fin) of `d` (in their order) that their folder
// listed as plain files and whose size `voulue` does not want; the number
// of names left to examine.
std::size_t marque_non_voulus(TEnumeration::TDonnees& d, std::size_t debut, std::size_t fin,
                              const TTailleVoulue& voulue);

// Examines the name `nom` of the folder open at `fd` (the type byte
// precedes it) that its folder listed as a plain file: one statx
// of its kind and size alone; an entry that is no longer a plain file is
// examined whole. As examine_entree() otherwise.
int examine_fichier(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur);
