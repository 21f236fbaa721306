/*
 * Checks the rule that decides whether a folder, once opened, is the one examined before it,
 * automount points included, whose volume appears only when they are opened. It then checks the
 * parsing of a mount table text and, on a real tmpfs mounted in a temporary folder, the facts read
 * from an open folder. The rule is fed hand-built facts. Only the last test asks the host, and it
 * needs the super-user to mount.
 */
#include "platform/systeme/automontage.h"

#include "platform/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rule alone: this machine's kernel has no autofs, so the automount
// points are described by the facts the host would give.
TEST(Automontage, DossierOuvertEstCeluiExamine) {
    constexpr std::uint64_t disque = 0x801;   // the folder holding the name
    constexpr std::uint64_t autofs = 0x2a;    // the automount points' file system
    constexpr std::uint64_t partage = 0x2b;   // the volume mounted on demand
    constexpr std::uint64_t autre_cle = 0x2c; // another volume
    // Each case pairs the examination made before opening (identity, and whether it lies on the
    // automount file system) with the facts of the folder opened (identity, whether it is a
    // volume's root, and the device of the mount beneath it), and gives the answer expected.
    struct Cas {
        const char* nom;
        TExamen examen;
        TOuverture ouverture;
        bool entre;
    };
    // As the table reads, matching identities are accepted. An examined automount point is
    // accepted only when the opened folder is a volume root whose mount beneath is that same
    // autofs device. A device beneath of 0 or of the disk, or an ordinary folder in its place, is
    // refused.
    const std::vector<Cas> cas = {
        {"le même dossier", {{disque, 12}, false}, {{disque, 12}, false, 0}, true},
        {"le même, racine d'un volume", {{partage, 2}, false}, {{partage, 2}, true, disque}, true},
        {"un autre dossier à sa place", {{disque, 12}, false}, {{disque, 13}, false, 0}, false},
        {"un point de montage automatique, son volume monté",
         {{autofs, 1}, true},
         {{partage, 2}, true, autofs},
         true},
        {"un point automatique dans un dossier d'autofs, son volume monté",
         {{autofs, 7}, true},
         {{partage, 2}, true, autofs},
         true},
        {"un point automatique remplacé par un dossier ordinaire",
         {{autofs, 1}, true},
         {{disque, 13}, false, 0},
         false},
        {"un point automatique remplacé par un lien vers un autre volume",
         {{autofs, 1}, true},
         {{autre_cle, 2}, true, disque},
         false},
        {"un point automatique, le montage du dessous inconnu",
         {{autofs, 1}, true},
         {{partage, 2}, true, 0},
         false},
        {"un dossier ordinaire remplacé par un lien vers un volume monté sur son disque",
         {{disque, 12}, false},
         {{autre_cle, 2}, true, disque},
         false},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(est_le_dossier_examine(c.examen, c.ouverture), c.entre) << c.nom;
    }
}

TEST(Automontage, TableDesMontages) {
    // The malformed fourth line is dropped, leaving three mounts. The device "8:17" is expected as
    // 8 shifted left by 8 plus 17, that is 0x811, and the type is the field after the lone "-".
    const auto montages =
        montages_de("22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                    "40 28 0:42 / /mnt/nas rw,relatime shared:5 - autofs systemd-1 rw,fd=45\n"
                    "41 40 8:17 /export /mnt/nas rw master:1 - nfs4 nas:/export rw\n"
                    "ligne abimee\n");
    ASSERT_EQ(montages.size(), 3u);
    EXPECT_EQ(montages[1].id, 40u);
    EXPECT_EQ(montages[1].parent, 28u);
    EXPECT_EQ(montages[1].peripherique, 42u); // 0:42
    EXPECT_EQ(montages[1].type, "autofs");
    EXPECT_EQ(montages[2].parent, 40u);
    EXPECT_EQ(montages[2].peripherique, 0x811u); // 8:17
    EXPECT_EQ(montages[2].type, "nfs4");
}

// A real volume mounted in a folder: the host's facts of its root.
class MontageReel : public ::testing::Test {
protected:
    // The device of the temporary folder and the identity of "m" are read before mounting, so the
    // test can later compare against the folder the volume hides.
    void SetUp() override {
        tmp.dossier("m");
        struct stat st {};
        ASSERT_EQ(stat(tmp.hote().c_str(), &st), 0);
        dessous = st.st_dev;
        ASSERT_EQ(stat(tmp.hote("m").c_str(), &st), 0);
        avant = {st.st_dev, st.st_ino};
        ASSERT_EQ(mount("korvex", tmp.hote("m").c_str(), "tmpfs", 0, "size=64k"), 0)
            << "mounting a tmpfs needs the super-user";
        monte = true;
    }
    void TearDown() override {
        if (monte) {
            // MNT_DETACH detaches the volume even while something in it is still open, so the
            // temporary folder can be removed afterwards.
            umount2(tmp.hote("m").c_str(), MNT_DETACH);
        }
    }
    TDossierTemporaire tmp;
    // Set only once the mount succeeded, so TearDown does not unmount after a failed assertion in
    // SetUp.
    bool monte = false;
    std::uint64_t dessous = 0;
    TIdentite avant;
};

TEST_F(MontageReel, RacineDUnVolumeEtMontageDessous) {
    const int fd = open(tmp.hote("m").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    const TOuverture ouverture = ouverture_de(fd);
    EXPECT_EQ(ouverture.identite, (TIdentite{static_cast<std::uint64_t>(st.st_dev),
                                             static_cast<std::uint64_t>(st.st_ino)}));
    EXPECT_TRUE(ouverture.racine_montage);
    // The mount beneath the tmpfs root is the one holding the temporary folder, recorded as
    // dessous in SetUp.
    EXPECT_EQ(ouverture.peripherique_dessous, dessous);

    // The folder under the volume, examined before it was mounted, is no
    // automount point: the volume's root is not it.
    TIdentite ouverte;
    // avant is the hidden folder's identity, which differs from the tmpfs root, so the call
    // answers false yet still writes the opened identity into ouverte.
    EXPECT_FALSE(dossier_ouvert_est_examine(fd, avant, ouverte));
    EXPECT_EQ(ouverte, ouverture.identite);
    EXPECT_TRUE(dossier_ouvert_est_examine(fd, ouverture.identite, ouverte));
    close(fd);

    // A plain folder is the root of nothing.
    const int fd_tmp = open(tmp.hote().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd_tmp, 0);
    EXPECT_FALSE(ouverture_de(fd_tmp).racine_montage);
    close(fd_tmp);
}

} // namespace
