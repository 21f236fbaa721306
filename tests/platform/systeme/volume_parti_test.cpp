// Whether a folder not reached again went away with its volume: only when
// the mount it was read on is no longer in the mount table, and only for a
// folder gone (ENOENT, ENOTDIR).
#include "platform/systeme/volume_parti.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(VolumeParti, MontageDansLaTable) {
    const std::string table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "36 22 0:31 / /mnt/nas rw - fuse.sshfs korvex:/x rw\n"
                              "361 22 7:0 / /media/cle rw - ext4 /dev/loop0 rw";
    const std::pair<std::uint64_t, bool> cas[] = {
        {22, true}, {36, true}, {361, true}, {1, false}, {3, false}, {6, false}, {0, false},
    };
    for (const auto& [id, present] : cas) {
        EXPECT_EQ(montage_dans(table, id), present) << id;
    }
    EXPECT_FALSE(montage_dans("", 22));
}

TEST(VolumeParti, SurLaMachine) {
    const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::uint64_t racine = id_montage(fd);
    close(fd);
    ASSERT_NE(racine, 0u);
    // The root's mount is there: a folder gone from it was deleted.
    EXPECT_FALSE(volume_parti(ENOENT, racine));
    // No mount has this id: its folders went with it.
    EXPECT_TRUE(volume_parti(ENOENT, 0xFFFFFFFFFFFFull));
    EXPECT_TRUE(volume_parti(ENOTDIR, 0xFFFFFFFFFFFFull));
    // Other errors are not a folder gone; an unknown mount says nothing.
    EXPECT_FALSE(volume_parti(EACCES, 0xFFFFFFFFFFFFull));
    EXPECT_FALSE(volume_parti(ENOENT, 0));
}

} // namespace
