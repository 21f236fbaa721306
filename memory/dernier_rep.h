#pragma once
// The last-directory file: one line beside the program, the folder of the
// last processing run, read once at start-up. The program folder it lies in
// comes from rep_du_programme (systeme/place_memoire.h).
#include "platform/systeme/place_memoire.h"

#include <functional>
#include <string>

// The file's suffix, joined to the program folder as it stands.
inline constexpr const char* suffixe_dernier_rep = "\\~korvex.rep";

// Stores `ligne` (then CR LF) in rep_programme + suffixe, through a new file
// renamed over the old one (a link there is replaced, not written through).
// Folders on drive A are not stored. A failure sounds `bip` once and nothing
// else: the previous file stays whole. The new files that stores of the past
// left behind when they were interrupted are removed first.
void premiere_ligne_enregistre(const std::string& rep_programme, const std::string& suffixe,
                               const std::string& ligne, const std::function<void()>& bip);

// The first line of rep_programme + suffixe, or the empty text (also for
// anything but a regular file, which is never waited on, and for a line that
// does not end within the first 64 KiB).
std::string premiere_ligne_lecture(const std::string& rep_programme, const std::string& suffixe);
