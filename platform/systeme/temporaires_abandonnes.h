#pragma once
// The new files that a store renames over a one-line file
// (fichiers_texte.h) are named ".NAME.PID.N.tmp" beside it. A store that
// never ended (the program killed, the machine off) leaves its own behind:
// the next store of that file removes them.
#include <string>

// Removes the files ".NAME.PID.N.tmp" beside the file named (Windows path
// text) whose process PID has ended, or is this one: a process stores one
// file at a time, so a file of its own there was left by a store of the
// past. Another program's store under way keeps its file.
void retire_temporaires_abandonnes(const std::string& chemin_windows);
