#pragma once
// The stores of the last-directory file and of the drive letters beside it,
// at the place the platform gives them (systeme/place_memoire.h).
#include "platform/systeme/place_memoire.h"

#include <functional>
#include <string>

// Stores the line in the file of that place (see premiere_ligne_enregistre),
// making the state folder first when it is missing, and the drive letters
// given so far beside it (suffixe_lettres) when they changed, before it: an
// end between the two leaves both files consistent.
void enregistre_dans_place(const TPlaceDernierRep& place, const std::string& rep_programme,
                           const std::string& ligne, const std::function<void()>& bip);

// Run between the two halves of enregistre_dans_place when set: the tests end
// the process there, as a machine that goes off would.
inline void (*entre_lettres_et_dernier_rep)() = nullptr;
