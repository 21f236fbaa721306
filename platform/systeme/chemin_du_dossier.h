#pragma once
// Whether the path by which a walk names a folder still leads to the folder
// it reads: a folder renamed, moved or replaced by a link while its entries
// are listed must not give lines under a path that reaches something else.
#include "platform/systeme/identite.h"

#include <string>
#include <string_view>
#include <vector>

// The host path `depart` followed by `noms` (host names, one folder each),
// links followed: false when it leads to nothing, to no folder or to a
// folder other than `identite`; true when it leads to it, and when the host
// cannot tell (a path too long for one call, too many links, a folder that
// may not be searched), since the folder's own entries are still its own.
bool chemin_mene_au_dossier(const std::string& depart, const std::vector<std::string_view>& noms,
                            const TIdentite& identite);
