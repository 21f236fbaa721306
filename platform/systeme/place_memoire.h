#pragma once
// Where the program's one-line files live (~korvex.rep and the drive letters
// beside it), and where the browser opens when it remembers nothing. The
// window stores them; the command line reads the letters from the same
// place, so that both give the same letter to each volume.
//
// A program run from a folder it can write (its build folder, a copy in the
// user's own folders) keeps its files beside itself and falls back to its
// own folder. An installed program (in /usr/bin) cannot write there: the
// files live in the user's state folder and the browser falls back to the
// user's home folder, not to the system's program folder.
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

// The program folder from the full path of the program file: everything
// before its last backslash, except that a drive's root keeps its backslash.
std::string rep_du_programme(const std::string& chemin_programme);

// The rule alone. `programme_installe`: the program folder exists and its
// user cannot write it. `rep_etat` and `rep_personnel` are the user's state
// and home folders (empty when unknown).
TPlaceDernierRep place_dernier_rep(const std::string& rep_programme, bool programme_installe,
                                   const std::string& rep_etat, const std::string& rep_personnel);

// The rule on this machine, for the program folder given.
TPlaceDernierRep place_dernier_rep(const std::string& rep_programme);
