#pragma once
// Where "Bureau" goes.
#include <string>

// The path of the current user's desktop folder, or the empty text when the
// system cannot give it (no such folder is created).
std::string chemin_bureau();
