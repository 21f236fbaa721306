#pragma once
// File-system queries on Windows path texts.
#include <string>

// A folder exists at the path (a file of that name does not count; the empty
// text names nothing).
bool repertoire_existe(const std::string& chemin_windows);
// A file, not a folder, exists at the path.
bool fichier_existe(const std::string& chemin_windows);
// Full path of the running program file, as Windows path text.
std::string chemin_programme();
// The user's desktop folder (XDG desktop directory, $HOME/Desktop when
// nothing says otherwise) as Windows path text; the home folder when that
// folder does not exist; the empty text when neither does.
std::string rep_bureau();
