#pragma once
// The user's home folder as the host names it. The drives need it (a volume
// mounted below it is a drive), and so do the user's folders
// (systeme/dossiers_utilisateur.h).
#include <string>

// The home folder as a host path: $HOME, or the password entry's when HOME is
// unset or empty; the empty text when neither says.
std::string dossier_personnel_hote();
