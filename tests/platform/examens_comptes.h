#pragma once
// The host names the readers examine, counted through the examination hook
// (enumeration.h), for the tests of what a walk asks the system.
#include "platform/parcours/enumeration.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace examens_comptes {

inline std::mutex verrou;
inline std::vector<std::string> noms;

inline void compte(const char* nom) {
    std::lock_guard garde(verrou);
    noms.emplace_back(nom);
}

} // namespace examens_comptes

// Counts, from none, each host name a reader examines from now on.
inline void compte_les_examens() {
    {
        std::lock_guard garde(examens_comptes::verrou);
        examens_comptes::noms.clear();
    }
    examen_essai.store(&examens_comptes::compte);
}

// Stops counting: the names examined since, sorted (the readers at rest).
inline std::vector<std::string> examens_comptes_arretes() {
    examen_essai.store(nullptr);
    std::lock_guard garde(examens_comptes::verrou);
    std::vector<std::string> faits = examens_comptes::noms;
    std::sort(faits.begin(), faits.end());
    return faits;
}
