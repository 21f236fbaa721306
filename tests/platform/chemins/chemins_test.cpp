/*
 * Checks the conversion of Windows-style path text to host paths and back, the escaping of
 * backslashes inside names, and the drive list built from a mount table. It also checks resolution
 * against a given drive list and the current folder kept per drive. Most tests loop over a table
 * of cases and stream the input as the failure message. Two tests take their mount table from
 * TMachineDeTest. RepCourant changes state shared by the whole process and sets it back to the
 * roots at its end.
 */
#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/lecteurs_machine_de_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The byte sequences that barre_oblique_hote and echappement_hote must equal (checked in
// Noms.BackslashAndItsStandIn). A host backslash inside a name is shown as F05C.
const std::string F05C = "\xEF\x81\x9C";
const std::string F05D = "\xEF\x81\x9D";

// An empty `hote` marks text that chemin_hote must refuse.
struct CasVersHote {
    std::string windows;
    std::optional<std::string> hote;
};

TEST(CheminsHote, WindowsTextToHostPath) {
    // The cases cover a missing or doubled root backslash, '/' taken as a separator, and "C:home"
    // read from the root. The last case is built with an explicit length of 10 so that its NUL
    // byte is kept; the text must then be refused.
    const std::vector<CasVersHote> cas = {
        {"C:\\home\\ana\\Vid\xC3\xA9os", "/home/ana/Vid\xC3\xA9os"},
        {"c:\\home\\ana", "/home/ana"},
        {"C:\\", "/"},
        {"C:", "/"},
        {"c:", "/"},
        {"C:\\\\", "/"},
        {"C:\\home\\ana\\", "/home/ana"},
        // A program folder at a drive root joined to "\~korvex.rep".
        {"C:\\\\~korvex.rep", "/~korvex.rep"},
        {"C:home", "/home"},
        {"C:\\home/ana", "/home/ana"},
        // ".." is resolved on the text and never climbs above the root.
        {"C:\\home\\ana\\..\\bob", "/home/bob"},
        {"C:\\..\\..\\etc", "/etc"},
        {"C:\\.\\home\\.", "/home"},
        // A name holding a backslash is one name, whatever it spells.
        {"C:\\tmp\\a" + F05C + ".." + F05C + ".." + F05C + "etc", "/tmp/a\\..\\..\\etc"},
        {"C:\\tmp\\x:y", "/tmp/x:y"},
        {"C:\\tmp\\\xFF\xFE", "/tmp/\xFF\xFE"},
        {"", std::nullopt},
        {"C", std::nullopt},
        {"\\home\\ana", std::nullopt},
        {"home", std::nullopt},
        {"1:\\home", std::nullopt},
        {":\\home", std::nullopt},
        {std::string("C:\\tmp\\a\0b", 10), std::nullopt},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(chemin_hote(c.windows), c.hote) << c.windows;
    }
}

// With two volumes the list is C, D and E, so the next letter names no drive.
TEST(CheminsHote, UnknownDriveGivesNothing) {
    TMachineDeTest machine;
    machine.table(ligne_mountinfo("/dev/sdb1", "/mnt/a") +
                  ligne_mountinfo("/dev/sdc1", "/media/b"));
    const auto lecteurs = liste_lecteurs();
    ASSERT_EQ(lecteurs.size(), 3u);
    // Three drives give 'C' + 3 = 'F'.
    const char libre = static_cast<char>('C' + lecteurs.size());
    if (libre > 'Z') {
        GTEST_SKIP() << "every letter is taken on this machine";
    }
    EXPECT_EQ(chemin_hote(std::string{libre, ':', '\\', 'x'}), std::nullopt);
}

// Doubled slashes collapse and "." and ".." resolve. A backslash inside a host name becomes F05C,
// so the name is not split.
TEST(CheminsWindows, HostPathToWindowsText) {
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"/", "C:\\"},
        {"/home/ana", "C:\\home\\ana"},
        {"/home/ana/", "C:\\home\\ana"},
        {"//home//ana", "C:\\home\\ana"},
        {"/home/./ana/../bob", "C:\\home\\bob"},
        {"/home/ana/Vid\xC3\xA9os", "C:\\home\\ana\\Vid\xC3\xA9os"},
        {"/tmp/a\\..\\..\\etc", "C:\\tmp\\a" + F05C + ".." + F05C + ".." + F05C + "etc"},
        {"/tmp/x:y", "C:\\tmp\\x:y"},
        {"/tmp/\xFF\xFE", "C:\\tmp\\\xFF\xFE"},
    };
    for (const auto& [hote, windows] : cas) {
        EXPECT_EQ(chemin_windows(hote), windows) << hote;
    }
}

// Each host path, including a name that is a lone backslash and names with leading or trailing
// spaces, must come back byte for byte.
TEST(CheminsWindows, RoundTripKeepsTheHostPath) {
    for (const std::string hote :
         {"/", "/home/ana", "/tmp/a\\..\\..\\etc", "/tmp/\\", "/tmp/x:y/\xE9t\xE9", "/a b/ c "}) {
        EXPECT_EQ(chemin_hote(chemin_windows(hote)), hote) << hote;
    }
}

TEST(Noms, BackslashAndItsStandIn) {
    EXPECT_EQ(nom_vers_systeme("a\\b\\"), "a" + F05C + "b" + F05C);
    EXPECT_EQ(nom_vers_hote("a" + F05C + "b" + F05C), "a\\b\\");
    EXPECT_EQ(nom_vers_systeme("plain \xFF name"), "plain \xFF name");
    EXPECT_EQ(nom_vers_hote("plain \xFF name"), "plain \xFF name");
    EXPECT_EQ(std::string(barre_oblique_hote), F05C);
    EXPECT_EQ(std::string(echappement_hote), F05D);
}

// Every host name has a shown name of its own, which gives it back: a host
// U+F05C is not shown as a host backslash is.
TEST(Noms, CorrespondanceUneAUne) {
    // The cases cover the escaping. A host name holding F05C gets F05D before it, and F05D is
    // doubled. For example F05D + F05C gives F05D F05D, then F05D F05C. Other byte runs that start
    // the same way pass unchanged.
    struct Cas {
        std::string hote;
        std::string systeme;
    };
    const std::vector<Cas> cas = {
        {"a\\b", "a" + F05C + "b"},
        {"a" + F05C + "b", "a" + F05D + F05C + "b"},
        {"a" + F05D + "b", "a" + F05D + F05D + "b"},
        {F05D + F05C, F05D + F05D + F05D + F05C},
        {"\\" + F05C + "\\", F05C + F05D + F05C + F05C},
        {F05C, F05D + F05C},
        {"\xEF\x81", "\xEF\x81"},
        {"\xEF\x81\x9E", "\xEF\x81\x9E"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    // insert fails on a shown name already produced, so two host names sharing one shown name fail
    // the test.
    std::set<std::string> montres;
    for (const Cas& c : cas) {
        EXPECT_EQ(nom_vers_systeme(c.hote), c.systeme) << c.hote;
        EXPECT_EQ(nom_vers_hote(c.systeme), c.hote) << c.hote;
        EXPECT_TRUE(montres.insert(c.systeme).second) << c.hote;
        // And inside a path, both ways.
        EXPECT_EQ(chemin_hote("C:\\tmp\\" + c.systeme), "/tmp/" + c.hote) << c.hote;
        EXPECT_EQ(chemin_windows("/tmp/" + c.hote), "C:\\tmp\\" + c.systeme) << c.hote;
    }
    // A U+F05D that no host name gives keeps its bytes on the way back.
    EXPECT_EQ(nom_vers_hote(F05D), F05D);
    EXPECT_EQ(nom_vers_hote("a" + F05D + "b"), "a" + F05D + "b");
}

// Keeps only the letter and mount point, so the expected lists need not name the other fields.
std::vector<std::pair<char, std::string>> en_paires(const std::vector<TLecteur>& lecteurs) {
    std::vector<std::pair<char, std::string>> paires;
    for (const auto& l : lecteurs) {
        paires.emplace_back(l.lettre, l.point_montage);
    }
    return paires;
}

// The expected list shows: pseudo file systems and tmpfs give no drive, the repeated /dev/sdd1
// line gives one drive, and the table escapes \040, \011 and \134 become space, tab and backslash.
// Letters follow path order: "/media/a\tb\\c" comes before "/media/ana" because a tab sorts before
// 'n'.
TEST(Lecteurs, MountTableGivesDrivesFromDSortedByPath) {
    const std::string montages = "proc /proc proc rw 0 0\n"
                                 "/dev/sda1 / ext4 rw 0 0\n"
                                 "/dev/sdc1 /run/media/ana/CLE\\040USB vfat rw 0 0\n"
                                 "/dev/sdb1 /media/ana/Disque ext4 rw 0 0\n"
                                 "/dev/sdd1 /mnt/sauvegarde ext4 rw 0 0\n"
                                 "/dev/sdd1 /mnt/sauvegarde ext4 rw 0 0\n"
                                 "tmpfs /mnt tmpfs rw 0 0\n"
                                 "tmpfs /media tmpfs rw 0 0\n"
                                 "tmpfs /mntx/y tmpfs rw 0 0\n"
                                 "tmpfs /home/media/x tmpfs rw 0 0\n"
                                 "/dev/sde1 /media/a\\011b\\134c ext4 rw 0 0";
    const std::vector<std::pair<char, std::string>> attendu = {
        {'C', "/"},
        {'D', "/media/a\tb\\c"},
        {'E', "/media/ana/Disque"},
        {'F', "/mnt/sauvegarde"},
        {'G', "/run/media/ana/CLE USB"},
    };
    EXPECT_EQ(en_paires(lecteurs_des_montages(montages)), attendu);
}

// An empty table still gives C: for the root.
TEST(Lecteurs, NoVolumeGivesDriveCAlone) {
    const std::vector<std::pair<char, std::string>> attendu = {{'C', "/"}};
    EXPECT_EQ(en_paires(lecteurs_des_montages("")), attendu);
    EXPECT_EQ(en_paires(lecteurs_des_montages("/dev/sda1 / ext4 rw 0 0\n")), attendu);
}

// 30 volumes under /mnt. C plus the 23 letters D to Z make 24 drives. In path order the first 23
// are /mnt/vA to /mnt/vW ('A' + 22), and the rest get no letter.
TEST(Lecteurs, LettersStopAtZ) {
    std::string montages;
    for (int i = 0; i < 30; ++i) {
        montages += "/dev/x /mnt/v" + std::string(1, static_cast<char>('A' + i)) + " ext4 rw 0 0\n";
    }
    const auto lecteurs = lecteurs_des_montages(montages);
    ASSERT_EQ(lecteurs.size(), 24u);
    EXPECT_EQ(lecteurs.back().lettre, 'Z');
    EXPECT_EQ(lecteurs.back().point_montage, "/mnt/vW");
}

// Each drive's bare "X:" must resolve to its own mount point.
TEST(Lecteurs, MachineDrivesStartWithC) {
    TMachineDeTest machine;
    machine.table(ligne_mountinfo("/dev/sdb1", "/mnt/a") +
                  ligne_mountinfo("/dev/sdc1", "/media/b"));
    const auto lecteurs = liste_lecteurs();
    ASSERT_EQ(lecteurs.size(), 3u);
    EXPECT_EQ(lecteurs.front().lettre, 'C');
    EXPECT_EQ(lecteurs.front().point_montage, "/");
    for (std::size_t i = 1; i < lecteurs.size(); ++i) {
        EXPECT_EQ(lecteurs[i].lettre, static_cast<char>('C' + i));
        EXPECT_EQ(chemin_hote(std::string{lecteurs[i].lettre, ':'}), lecteurs[i].point_montage);
    }
}

// `racine` is true only when the text names the drive's own root. "C:\\mnt\\x" reaches E:'s root
// through C: and is not a root.
TEST(Lecteurs, VolumeDrivesResolveBelowTheirMountPoint) {
    const std::vector<TLecteur> lecteurs = {
        {'C', "/"}, {'D', "/media/ana/CLE USB"}, {'E', "/mnt/x"}};
    struct Cas {
        std::string windows;
        std::optional<std::string> hote;
        bool racine;
    };
    const std::vector<Cas> cas = {
        {"D:", "/media/ana/CLE USB", true},
        {"d:\\", "/media/ana/CLE USB", true},
        {"D:\\films\\", "/media/ana/CLE USB/films", false},
        {"e:\\a\\b", "/mnt/x/a/b", false},
        // ".." stops at the drive's root: the mount's parent stays out of reach.
        {"E:\\..\\..\\etc", "/mnt/x/etc", false},
        {"E:\\a\\..", "/mnt/x", true},
        {"C:\\mnt\\x", "/mnt/x", false},
        {"C:\\", "/", true},
        {"F:\\", std::nullopt, false},
    };
    for (const auto& c : cas) {
        const auto resolu = resout_parmi(c.windows, lecteurs);
        ASSERT_EQ(resolu.has_value(), c.hote.has_value()) << c.windows;
        if (resolu) {
            EXPECT_EQ(resolu->hote, *c.hote) << c.windows;
            EXPECT_EQ(resolu->racine, c.racine) << c.windows;
        }
    }
}

// An unset drive starts at its root. The letter is matched in either case, and the text is kept as
// it was given, so R: returns "r:\\musique". A later call for the same drive replaces the earlier
// one.
TEST(RepCourant, OnePerDriveStartingAtTheRoot) {
    EXPECT_EQ(rep_courant_lecteur('Q'), "Q:\\");
    EXPECT_EQ(rep_courant_lecteur('r'), "R:\\");

    fixe_rep_courant_lecteur("Q:\\films\\vacances");
    fixe_rep_courant_lecteur("r:\\musique");
    EXPECT_EQ(rep_courant_lecteur('q'), "Q:\\films\\vacances");
    EXPECT_EQ(rep_courant_lecteur('Q'), "Q:\\films\\vacances");
    EXPECT_EQ(rep_courant_lecteur('R'), "r:\\musique");
    EXPECT_EQ(rep_courant_lecteur('S'), "S:\\");

    fixe_rep_courant_lecteur("q:\\autre");
    EXPECT_EQ(rep_courant_lecteur('Q'), "q:\\autre");

    // A text without its drive changes nothing.
    fixe_rep_courant_lecteur("\\films");
    fixe_rep_courant_lecteur("");
    EXPECT_EQ(rep_courant_lecteur('Q'), "q:\\autre");

    // Back to the roots, so that the test holds when repeated in one process.
    fixe_rep_courant_lecteur("Q:\\");
    fixe_rep_courant_lecteur("R:\\");
}

} // namespace
