/*
 * Converts the Windows text to a host path and takes the device and inode of the folder it reaches
 * as the folder's identity.
 */
#include "platform/systeme/identite.h"

#include "platform/chemins/chemins.h"

#include <sys/stat.h>

std::optional<TIdentite> identite_repertoire(const std::string& chemin_windows) {
    const auto hote = chemin_hote(chemin_windows);
    struct stat st {};
    if (!hote || stat(hote->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return TIdentite{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
