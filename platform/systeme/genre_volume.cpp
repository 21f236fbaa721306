#include "platform/systeme/genre_volume.h"

#include "platform/chemins/table_montages.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// Not in every <linux/magic.h>.
constexpr unsigned long configfs_magic = 0x62656570;
constexpr unsigned long fusectl_magic = 0x65735543;
constexpr unsigned long mqueue_magic = 0x19800202;
// Not in every <linux/magic.h> either.
constexpr unsigned long cifs_magic = 0xFF534D42;
constexpr unsigned long smb2_magic = 0xFE534D42;
constexpr unsigned long fuse_magic = 0x65735546;
constexpr unsigned long ceph_magic = 0x00C36400;

} // namespace

// Whether a file system of type `type`, on device `dev`, holds no user
// files.
bool sans_fichiers_utilisateur(unsigned long type, dev_t dev) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case SECURITYFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case configfs_magic:
    case fusectl_magic:
    case mqueue_magic:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    case TMPFS_MAGIC:
        // devtmpfs gives the magic of tmpfs, which does hold user files:
        // only the mount table tells them apart.
        return type_du_montage(dev) == "devtmpfs";
    default:
        return false;
    }
}

bool volume_distant(unsigned long type) {
    switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case cifs_magic:
    case smb2_magic:
    case fuse_magic:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case ceph_magic:
        return true;
    default:
        return false;
    }
}

// What the file system of the folder open at `fd`, on device `dev`, is.
TGenreVolume genre_volume(int fd, dev_t dev) {
    struct statfs sf {};
    if (fstatfs(fd, &sf) != 0) {
        // Unknown: looked up by its path, as a share's folders are.
        return {false, true};
    }
    return {sans_fichiers_utilisateur(static_cast<unsigned long>(sf.f_type), dev),
            volume_distant(static_cast<unsigned long>(sf.f_type))};
}
