#pragma once
// What an open enumeration holds, shared with the walk's way down
// (descente.h), which gives a deep folder's descriptor back while its
// sub-folders are walked.
#include "platform/enumeration.h"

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
