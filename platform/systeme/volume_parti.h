#pragma once
// Whether a folder the walk could not reach again is gone because its
// volume went away (a drive pulled, unmounted, a share whose server died)
// rather than because someone deleted or moved it.
//
// A volume that goes away takes its mount with it: the mount point shows
// the folder under it again, so the walk's next open answers ENOENT, not an
// error of the volume. The mount the folder was read on, by its id, tells
// the two apart: a folder deleted while its volume stays mounted leaves that
// mount in the table; a volume unmounted, lazily or not, or replaced by
// another mount, leaves no mount of that id.
#include <cstdint>
#include <string_view>

// The id of the mount the folder open at `fd` lies on (statx's
// STATX_MNT_ID, else /proc/self/fdinfo); 0 when the host does not say.
std::uint64_t id_montage(int fd);

// Whether the mount table text `mountinfo` (/proc/self/mountinfo) holds a
// mount of id `id`.
bool montage_dans(std::string_view mountinfo, std::uint64_t id);

// Whether a folder whose open answered `erreur`, reached from a folder read
// on the mount `id`, is lost with its volume: ENOENT or ENOTDIR, and no
// mount of that id left. An unknown mount (0) is never gone. Reads the
// mount table only for those two errors.
bool volume_parti(int erreur, std::uint64_t id);

// Whether a folder examined on the device `peripherique` (as st_dev encodes
// it), a volume other than its parent's, that now opens as another folder
// went away with that volume: no mount of that device is left. The mount
// point it was the root of shows the folder under it again.
bool peripherique_parti(std::uint64_t peripherique);
