#pragma once
// The user's own folders, and whether a folder can be written: where an
// installed program, whose folder is the system's, keeps what it remembers.
#include "platform/chemins/dossier_personnel.h"

#include <string>

// The home folder as Windows path text, or the empty text.
std::string rep_personnel();

// The program's state folder as Windows path text: $XDG_STATE_HOME/korvex
// when that variable is an absolute path, else ~/.local/state/korvex; the
// empty text when there is no home folder. It may not exist yet.
std::string rep_etat_korvex();

// The process may create and replace files in the folder: it exists and
// access() grants writing and searching to the process's user (root is
// granted everything but a read-only file system).
bool repertoire_inscriptible(const std::string& chemin_windows);

// Makes the folder and the missing folders above it (mode 0700: the state of
// one user is no one else's business); true when the folder exists at the
// end.
bool cree_repertoire(const std::string& chemin_windows);
