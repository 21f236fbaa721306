#pragma once
// The entry filter: whether a directory entry goes on to the catalogue.
#include "engine/TReglages.h"
#include "platform/enumeration.h"

#include <string>

// Extension of a name: from its last dot to the end, dot included, provided
// no backslash or colon follows; empty otherwise.
std::string extension_nom(const std::string& nom);

// Kind, "." and "..", mask extension (".*" for any), accepted names, excluded
// extensions, in that order; reads the settings as each test needs them.
bool fichier_retenu(const TEntreeRepertoire& entree, const std::string& masque,
                    TReglages& reglages);
