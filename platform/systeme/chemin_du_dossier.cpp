/*
 * Joins each name onto the start path and stats the result, then compares the device and inode
 * with the expected folder's identity.
 */
#include "platform/systeme/chemin_du_dossier.h"

#include <cerrno>
#include <sys/stat.h>

bool chemin_mene_au_dossier(const std::string& depart, const std::vector<std::string_view>& noms,
                            const TIdentite& identite) {
    std::string chemin = depart;
    for (const std::string_view nom : noms) {
        if (chemin.empty() || chemin.back() != '/') {
            chemin += '/';
        }
        chemin += nom;
    }
    struct stat st {};
    if (stat(chemin.c_str(), &st) != 0) {
        // Only a missing entry or a non-folder on the way answers false; any other stat failure
        // still counts as leading there.
        return errno != ENOENT && errno != ENOTDIR;
    }
    return S_ISDIR(st.st_mode) && TIdentite{static_cast<std::uint64_t>(st.st_dev),
                                            static_cast<std::uint64_t>(st.st_ino)} == identite;
}
