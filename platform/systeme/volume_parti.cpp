/*
 * Tells a folder lost with its volume from one that was deleted, by mount id or by device.
 * id_montage gets the mount id of an open descriptor. volume_parti and peripherique_parti read the
 * table through table_des_montages and lignes_montages, and answer true only when the table was
 * read and no mountinfo line matches.
 */
#include "platform/systeme/volume_parti.h"

#include "platform/chemins/table_montages.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::string lit_texte(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

} // namespace

std::uint64_t id_montage(int fd) {
    struct statx sx {};
    // AT_EMPTY_PATH with "" examines fd itself; the mask is checked because a kernel may leave
    // stx_mnt_id unfilled.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID) != 0) {
        return sx.stx_mnt_id;
    }
    const std::string texte = lit_texte("/proc/self/fdinfo/" + std::to_string(fd));
    const auto debut = texte.find("mnt_id:");
    if (debut == std::string::npos) {
        return 0;
    }
    // 7 is the length of "mnt_id:": "mnt_id:\t42" gives 42; a failed parse leaves 0, the unknown
    // mount.
    const auto chiffres = texte.find_first_not_of(" \t", debut + 7);
    std::uint64_t id = 0;
    if (chiffres != std::string::npos) {
        std::from_chars(texte.data() + chiffres, texte.data() + texte.size(), id);
    }
    return id;
}

bool montage_dans(std::string_view mountinfo, std::uint64_t id) {
    const std::vector<TLigneMontage> montages = lignes_montages(mountinfo);
    return std::any_of(montages.begin(), montages.end(),
                       [id](const TLigneMontage& m) { return m.mountinfo && m.id == id; });
}

bool volume_parti(int erreur, std::uint64_t id) {
    // Other errors (EACCES, EIO) are not the case of a mount point showing the folder under it
    // again.
    if ((erreur != ENOENT && erreur != ENOTDIR) || id == 0) {
        return false;
    }
    const std::string table = table_des_montages();
    // A table that cannot be read says nothing.
    return !table.empty() && !montage_dans(table, id);
}

bool peripherique_parti(std::uint64_t peripherique) {
    const std::string table = table_des_montages();
    if (table.empty()) {
        return false;
    }
    for (const TLigneMontage& montage : lignes_montages(table)) {
        if (montage.mountinfo && montage.peripherique == peripherique) {
            return false;
        }
    }
    return true;
}
