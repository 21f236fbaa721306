/*
 * Decides whether the folder open at a descriptor is the folder a walk examined under that name. A
 * statx of the descriptor gives its device and inode; equal identities settle it at once.
 * Otherwise, only when the descriptor is the root of a mount, the mount table is read, the
 * descriptor's mount id is taken from fdinfo, and the device of its parent mount is recorded. The
 * examined folder counts as an automount point when an autofs mount carries its device, and then
 * the open is accepted when that parent device equals it.
 */
#include "platform/systeme/automontage.h"

#include "platform/chemins/table_montages.h"

#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool est_le_dossier_examine(const TExamen& examen, const TOuverture& ouverture) {
    if (ouverture.identite == examen.identite) {
        return true;
    }
    // An unknown parent device (0) never matches, so a mount root whose parent could not be found
    // is refused.
    return examen.automontage && ouverture.racine_montage && ouverture.peripherique_dessous != 0 &&
           ouverture.peripherique_dessous == examen.identite.peripherique;
}

namespace {

std::uint64_t nombre(std::string_view texte) {
    std::uint64_t valeur = 0;
    // A failed parse leaves 0; parsing stops at the first non-digit, such as the newline ending
    // the fdinfo line.
    std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return valeur;
}

std::string lit_fichier(const char* chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << fichier.rdbuf();
    return contenu.str();
}

// The mount id of the open descriptor, from the kernel's fdinfo.
std::uint64_t id_montage(int fd) {
    const std::string texte = lit_fichier(("/proc/self/fdinfo/" + std::to_string(fd)).c_str());
    const auto debut = texte.find("mnt_id:");
    if (debut == std::string::npos) {
        // 0 is returned when fdinfo has no mnt_id field.
        return 0;
    }
    // Skips the seven characters of "mnt_id:" and then the blanks before the number.
    std::size_t position = debut + 7;
    while (position < texte.size() && (texte[position] == ' ' || texte[position] == '\t')) {
        ++position;
    }
    return nombre(std::string_view(texte).substr(position));
}

} // namespace

std::vector<TMontage> montages_de(std::string_view texte) {
    std::vector<TMontage> montages;
    for (const TLigneMontage& ligne : lignes_montages(texte)) {
        if (ligne.mountinfo) {
            montages.push_back(
                {ligne.id, ligne.parent, ligne.peripherique, std::string(ligne.type)});
        }
    }
    return montages;
}

namespace {

// The facts of the folder open at `fd`; `montages` read only when it is the
// root of a mount, and then left filled for the caller.
TOuverture ouverture_lue(int fd, std::vector<TMontage>& montages) {
    TOuverture ouverture;
    struct statx sx {};
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &sx) != 0 ||
        !S_ISDIR(sx.stx_mode)) {
        // A bad descriptor, a failed statx or anything other than a folder gives the default
        // TOuverture, whose identity is null.
        return ouverture;
    }
    ouverture.identite = {static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)),
                          sx.stx_ino};
    // The attribute is trusted only when the kernel marks it as supported in the mask.
    ouverture.racine_montage = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                               (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    if (ouverture.racine_montage) {
        montages = montages_de(table_des_montages());
        const std::uint64_t id = id_montage(fd);
        std::uint64_t parent = 0;
        for (const TMontage& m : montages) {
            if (m.id == id) {
                parent = m.parent;
            }
        }
        for (const TMontage& m : montages) {
            // For example, a mount with id 42 and parent 30 takes the device of the line with id
            // 30; a mount listed as its own parent gives none.
            if (m.id == parent && parent != id) {
                ouverture.peripherique_dessous = m.peripherique;
            }
        }
    }
    return ouverture;
}

} // namespace

TOuverture ouverture_de(int fd) {
    std::vector<TMontage> montages;
    return ouverture_lue(fd, montages);
}

bool dossier_ouvert_est_examine(int fd, const TIdentite& examinee, TIdentite& ouverte) {
    struct statx sx {};
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &sx) != 0 ||
        !S_ISDIR(sx.stx_mode)) {
        return false;
    }
    ouverte = {static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino};
    if (ouverte == examinee) {
        return true;
    }
    // Rare: only here is the mount table read.
    std::vector<TMontage> montages;
    const TOuverture ouverture = ouverture_lue(fd, montages);
    TExamen examen{examinee};
    for (const TMontage& m : montages) {
        // The examined device lying on an autofs mount marks the examined name as an automount
        // trigger.
        if (m.peripherique == examinee.peripherique && m.type == "autofs") {
            examen.automontage = true;
        }
    }
    return est_le_dossier_examine(examen, ouverture);
}
