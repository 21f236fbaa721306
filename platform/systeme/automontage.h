#pragma once
// Whether the folder a walk opened is the folder it examined under that
// name, automount points included.
//
// A walk examines an entry (its identity, links followed), then opens it to
// enter it; when the two differ, the name was replaced meanwhile (by a link
// elsewhere, say) and the folder is not entered. An automount point (autofs,
// systemd's x-systemd.automount, common for network shares) differs by
// nature: examining it sees the trigger, opening it mounts the volume and
// gives the volume's root. Such a folder is the one examined when the open
// gave the root of a mount stacked on the trigger's own file system.
#include "platform/systeme/identite.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The name as the walk examined it.
struct TExamen {
    TIdentite identite;
    // The folder examined is an automount point: it lies on autofs.
    bool automontage = false;
};

// The folder the open of that name gave.
struct TOuverture {
    TIdentite identite;
    // The root of a mount (STATX_ATTR_MOUNT_ROOT).
    bool racine_montage = false;
    // The device of the mount this one is mounted on; 0 when unknown.
    std::uint64_t peripherique_dessous = 0;
};

// The same identity; or an automount point examined, and the root of a
// mount opened that is mounted on the file system of the point examined. A
// name replaced by a link to another volume's root, a plain folder swapped
// in, or a volume mounted elsewhere is not the one examined.
bool est_le_dossier_examine(const TExamen& examen, const TOuverture& ouverture);

// One line of /proc/self/mountinfo, as far as this rule needs it.
struct TMontage {
    std::uint64_t id = 0;
    std::uint64_t parent = 0;
    std::uint64_t peripherique = 0; // as st_dev encodes it
    std::string type;
};
std::vector<TMontage> montages_de(std::string_view texte_mountinfo);

// What the host says of the folder open at `fd`: its identity, whether it
// is the root of a mount, and then the device of the mount it is mounted on
// (read from /proc/self/fdinfo and /proc/self/mountinfo). Nothing (a null
// identity) when it is no folder.
TOuverture ouverture_de(int fd);

// The rule on the host: whether the folder open at `fd` is the one examined
// with identity `examinee`. `ouverte` receives the identity of the folder
// open at `fd`. Costs one statx when the identities are equal; the mount
// table is read only when they differ at the root of a mount.
bool dossier_ouvert_est_examine(int fd, const TIdentite& examinee, TIdentite& ouverte);
