#pragma once
// The entry filter: whether a directory entry goes on to the catalogue.
#include "engine/TReglages.h"
#include "platform/parcours/enumeration.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Extension of a name: from its last dot to the end, dot included, provided
// no backslash or colon follows; empty otherwise.
std::string extension_nom(const std::string& nom);

// Whether fichier_retenu turns the entry away for its extension, whatever
// the settings, and it is no folder (so that no walk enters it): `masque`
// points at the mask (a std::string).
bool entree_sans_interet(std::string_view nom, std::uint32_t attributs, const void* masque);

// The empreinte of a name for the run's copy (TCopieParcours::TEmpreinte):
// two bits chosen by its extension in capitals, so that two extensions
// seldom give the same. A mask's own bits (empreinte_masque) are those of
// the extension it keeps; 0 for ".*", which turns none away.
std::uint64_t empreinte_extension(std::string_view nom);
std::uint64_t empreinte_masque(const std::string& masque);

// The files whose size a walk of `masques` needs (TTailleVoulue): those
// that fichier_retenu may keep for one of them, whatever the settings;
// empty (every entry) when one keeps any extension.
TTailleVoulue taille_voulue(const std::vector<std::string>& masques);

// Kind, "." and "..", mask extension (".*" for any), accepted names, excluded
// extensions, in that order; reads the settings as each test needs them.
bool fichier_retenu(const TEntreeRepertoire& entree, const std::string& masque,
                    TReglages& reglages);
