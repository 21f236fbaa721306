#pragma once
// Where the last-directory file lives, and where the browser opens when it
// remembers nothing.
//
// A program run from a folder it can write (its build folder, a copy in the
// user's own folders) keeps ~korvex.rep beside itself and falls back to its
// own folder. An installed program (in /usr/bin) cannot write there: the file
// lives in the user's state folder and the browser falls back to the user's
// home folder, not to the system's program folder.
#include <functional>
#include <string>

// The file beside the last-directory file that remembers the drive letters
// of the volumes seen, joined to the same folder.
inline constexpr const char* suffixe_lettres = "\\~korvex.lecteurs";

struct TPlaceDernierRep {
    // The folder joined to the suffix "\~korvex.rep".
    std::string dossier;
    // The start folder when nothing usable is remembered.
    std::string repli;
};

// The rule alone. `programme_installe`: the program folder exists and its
// user cannot write it. `rep_etat` and `rep_personnel` are the user's state
// and home folders (empty when unknown).
TPlaceDernierRep place_dernier_rep(const std::string& rep_programme, bool programme_installe,
                                   const std::string& rep_etat, const std::string& rep_personnel);

// The rule on this machine, for the program folder given.
TPlaceDernierRep place_dernier_rep(const std::string& rep_programme);

// Stores the line in the file of that place (see premiere_ligne_enregistre),
// making the state folder first when it is missing, and the drive letters
// given so far beside it (suffixe_lettres) when they changed, before it: an
// end between the two leaves both files consistent.
void enregistre_dans_place(const TPlaceDernierRep& place, const std::string& rep_programme,
                           const std::string& ligne, const std::function<void()>& bip);

// Run between the two halves of enregistre_dans_place when set: the tests end
// the process there, as a machine that goes off would.
inline void (*entre_lettres_et_dernier_rep)() = nullptr;
