/*
 * Checks writing one line ended by CR LF in place of a file, and reading a file's first line. The
 * writer replaces the whole file and keeps its mode and owner. It turns links into plain files
 * without touching their target, and on any failure it leaves the previous content with no stray
 * file. The reader stops at the first CR or byte 26 within the first 64 KiB, and opens neither
 * pipes nor devices, even through a link.
 */
#include "platform/systeme/fichiers_texte.h"

#include "platform/contenu_fichiers.h"
#include "platform/dossier_temporaire.h"
#include "platform/ouverture_surveillee.h"
#include "platform/utilisateur_ordinaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FichiersTexte : public ::testing::Test {
protected:
    TDossierTemporaire tmp;
};

TEST_F(FichiersTexte, WritesTheBytesThenCrLfReplacingTheFile) {
    tmp.fichier("f", std::string(1000, 'z'));
    // The bytes go out as given, an LF and a non-UTF-8 byte included; only the CR LF is added
    // after them.
    const std::string ligne = "C:\\Vid\xC3\xA9os \\x:y\n\xFF";
    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("f"), ligne));
    // The earlier 1000 bytes are gone, so the file is replaced, not overwritten from its start.
    EXPECT_EQ(contenu(tmp.hote("f")), ligne + "\r\n");

    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("nouveau"), ""));
    EXPECT_EQ(contenu(tmp.hote("nouveau")), "\r\n");
}

TEST_F(FichiersTexte, DriveRootJoinedWithTheSuffixLandsInTheRoot) {
    // What the last-directory file path looks like for a program in a drive's
    // root: two backslashes in a row.
    tmp.dossier("d");
    // Two backslashes in a row count as one separator, so the file lands in "d".
    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("d") + "\\\\~korvex.rep", "E:\\"));
    EXPECT_EQ(contenu(tmp.hote("d/~korvex.rep")), "E:\\\r\n");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("d") + "\\\\~korvex.rep"), "E:\\");
}

TEST_F(FichiersTexte, WriteFailures) {
    tmp.fichier("fichier", "garde");
    tmp.dossier("dossier");
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("absent/f"), "x"));
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("fichier/f"), "x"));
    // A folder standing where the file would go is not replaced.
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("dossier"), "x"));
    EXPECT_FALSE(ecrit_ligne_crlf("", "x"));
    EXPECT_FALSE(ecrit_ligne_crlf("sans lecteur", "x"));
    EXPECT_EQ(contenu(tmp.hote("fichier")), "garde");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.hote("dossier")));
}

TEST_F(FichiersTexte, NameHeldByNeitherFileNorLinkIsLeftAlone) {
    ASSERT_EQ(mkfifo(tmp.hote("tube").c_str(), 0644), 0);
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("tube"), "x"));
    struct stat st {};
    ASSERT_EQ(lstat(tmp.hote("tube").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FichiersTexte, UnwritableFolderOrFileKeepsThePreviousContent) {
    tmp.dossier("ro");
    tmp.fichier("ro/f", "avant\r\n");
    tmp.dossier("rw");
    tmp.fichier("rw/f", "avant\r\n");
    ASSERT_EQ(chmod(tmp.hote("ro/f").c_str(), 0444), 0);
    ASSERT_EQ(chmod(tmp.hote("ro").c_str(), 0555), 0);
    ASSERT_EQ(chmod(tmp.hote("rw/f").c_str(), 0444), 0);
    // Run as an ordinary user, since the super-user's writes would pass the permission checks.
    en_utilisateur_ordinaire({tmp.hote()}, [&] {
        EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("ro/f"), "apres"));
        EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("ro/g"), "apres"));
        EXPECT_EQ(contenu(tmp.hote("ro/f")), "avant\r\n");
        // A read-only file is not replaced, though its folder would allow it.
        EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("rw/f"), "apres"));
        EXPECT_EQ(contenu(tmp.hote("rw/f")), "avant\r\n");
    });
    // No temporary file is left beside "f" after the refused replacement.
    EXPECT_EQ(noms_du_dossier(tmp.hote("rw")), (std::vector<std::string>{"f"}));
}

TEST_F(FichiersTexte, LinkIsReplacedNeverWrittenThrough) {
    tmp.fichier("autre", "garde");
    ASSERT_EQ(symlink("autre", tmp.hote("lien").c_str()), 0);
    ASSERT_EQ(symlink("absent", tmp.hote("casse").c_str()), 0);
    // A link to a device is replaced too, so nothing is written to the device.
    ASSERT_EQ(symlink("/dev/null", tmp.hote("peripherique").c_str()), 0);
    for (const std::string nom : {"lien", "casse", "peripherique"}) {
        ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows(nom), "C:\\films")) << nom;
        EXPECT_FALSE(std::filesystem::is_symlink(tmp.hote(nom))) << nom;
        EXPECT_EQ(contenu(tmp.hote(nom)), "C:\\films\r\n") << nom;
    }
    EXPECT_EQ(contenu(tmp.hote("autre")), "garde");
    // The broken link's target is not created.
    EXPECT_FALSE(std::filesystem::exists(tmp.hote("absent")));
}

TEST_F(FichiersTexte, FileKeepsItsPermissions) {
    tmp.fichier("f", "avant\r\n");
    ASSERT_EQ(chmod(tmp.hote("f").c_str(), 0604), 0);
    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("f"), "apres"));
    struct stat st {};
    ASSERT_EQ(stat(tmp.hote("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// The super-user replacing a file of another user gives the new file that
// user and group, as the mode.
TEST_F(FichiersTexte, FileKeepsItsOwnerWhereTheProcessMayGiveIt) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs the super-user";
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const gid_t groupe = nobody->pw_gid;
    tmp.fichier("f", "avant\r\n");
    ASSERT_EQ(chown(tmp.hote("f").c_str(), nobody->pw_uid, groupe), 0);
    ASSERT_EQ(chmod(tmp.hote("f").c_str(), 0640), 0);
    // Takes the host path and raw bytes, and returns 0 on success.
    ASSERT_EQ(remplace_par_octets(tmp.hote("f"), "apres"), 0);
    struct stat st {};
    ASSERT_EQ(stat(tmp.hote("f").c_str(), &st), 0);
    EXPECT_EQ(contenu(tmp.hote("f")), "apres");
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, groupe);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FichiersTexte, FailureWhileWritingKeepsThePreviousFileWhole) {
    // The disk "fills up" after 100 bytes: a longer line cannot be written.
    tmp.fichier("f", "C:\\avant\r\n");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction ancienne {};
    // With SIGXFSZ ignored, passing RLIMIT_FSIZE no longer ends the process; the write fails
    // instead, and the writer must report it.
    sigaction(SIGXFSZ, &ignore, &ancienne);
    rlimit avant{};
    getrlimit(RLIMIT_FSIZE, &avant);
    rlimit limite = avant;
    // 100 bytes lets the old 10-byte content exist but not the 503-byte line with its CR LF.
    limite.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool ecrit = ecrit_ligne_crlf(tmp.windows("f"), "C:\\" + std::string(500, 'x'));
    // The limit and handler are restored before any check, so a failing expectation cannot leave
    // later tests limited.
    setrlimit(RLIMIT_FSIZE, &avant);
    sigaction(SIGXFSZ, &ancienne, nullptr);

    EXPECT_FALSE(ecrit);
    EXPECT_EQ(contenu(tmp.hote("f")), "C:\\avant\r\n");
    // No new file is left beside it.
    EXPECT_EQ(noms_du_dossier(tmp.hote()), (std::vector<std::string>{"f"}));
}

TEST_F(FichiersTexte, ReadsUpToTheFirstCrOrByte26) {
    const std::string longue(200000, 'L');
    // A lone LF does not end a line, so the LF-only case comes back whole; byte 26 ends a line as
    // CR does, and a NUL is kept. Only 64 KiB are read: 65535 bytes then CR give those bytes, and
    // exactly 65536 bytes with the file ending there give them all. 65536 bytes then CR LF give
    // nothing, as the CR falls at offset 65536, past the window.
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"", ""},
        {"\r\nC:\\x\r\n", ""},
        {"C:\\films\r\nC:\\autre\r\n", "C:\\films"},
        {"  C:\\films  \r\n", "  C:\\films  "},
        {"C:\\films\nC:\\autre\n", "C:\\films\nC:\\autre\n"},
        {"C:\\films\n\rreste", "C:\\films\n"},
        {"C:\\films\x1A"
         "apres\r\n",
         "C:\\films"},
        {"sans fin de ligne", "sans fin de ligne"},
        {std::string("nul\0dedans\r\n", 12), std::string("nul\0dedans", 10)},
        // Only the first 64 KiB are read: a line that does not end within
        // them is no line.
        {longue + "\r\n", ""},
        {longue + longue, ""},
        {std::string(65535, 'L') + "\r" + longue, std::string(65535, 'L')},
        {std::string(65536, 'L'), std::string(65536, 'L')},
        {std::string(65536, 'L') + "\r\n", ""},
        {"C:\\x\r\n" + longue, "C:\\x"},
    };
    for (std::size_t i = 0; i < cas.size(); ++i) {
        tmp.fichier("f", cas[i].first);
        EXPECT_EQ(lit_premiere_ligne(tmp.windows("f")), cas[i].second) << "case " << i;
    }
}

TEST_F(FichiersTexte, ReadOfWhatIsNoFileIsEmpty) {
    tmp.dossier("dossier");
    // Neither a pipe without writer (opening it could wait for ever) nor an
    // endless device is read.
    ASSERT_EQ(mkfifo(tmp.hote("tube").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", tmp.hote("zero").c_str()), 0);
    ASSERT_EQ(symlink("tube", tmp.hote("vers_tube").c_str()), 0);
    // Each gives an empty line without blocking, though the pipe has no writer and /dev/zero never
    // ends.
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("tube")), "");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("zero")), "");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("vers_tube")), "");
    // A link to a file is read as the file.
    tmp.fichier("vrai", "C:\\films\r\n");
    ASSERT_EQ(symlink("vrai", tmp.hote("vers_vrai").c_str()), 0);
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("vers_vrai")), "C:\\films");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("absent")), "");
    // A folder, a missing name, an empty path and a path without a drive also give an empty line.
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("dossier")), "");
    EXPECT_EQ(lit_premiere_ligne(""), "");
    EXPECT_EQ(lit_premiere_ligne("sans lecteur"), "");
}

// ~korvex.rep that names a pipe or a device, itself or through a link: the
// reader looks at what it is without opening it (a watchdog or a serial port
// acts on open; a pipe would wait for a writer) and reads nothing.
TEST_F(FichiersTexte, NoPipeNorDeviceIsOpened) {
    struct Cas {
        const char* nom;
        TOuvertureSurveillee::Sorte sorte;
        bool par_lien;
    };
    const Cas cas[] = {
        {"pipe", TOuvertureSurveillee::Sorte::tube, false},
        {"link to a pipe", TOuvertureSurveillee::Sorte::tube, true},
        {"device", TOuvertureSurveillee::Sorte::peripherique, false},
        {"link to a device", TOuvertureSurveillee::Sorte::peripherique, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TDossierTemporaire dossier;
        // The watched target is either the file itself or "cible", reached through a relative link
        // made beside it.
        TOuvertureSurveillee cible(dossier.hote(c.par_lien ? "cible" : "~korvex.rep"), c.sorte);
        if (c.par_lien) {
            ASSERT_EQ(symlink("cible", dossier.hote("~korvex.rep").c_str()), 0);
        }
        EXPECT_EQ(lit_premiere_ligne(dossier.windows("~korvex.rep")), "");
        // The reader must tell what the name is without opening it, since opening a pipe or a
        // device can act on it.
        EXPECT_FALSE(cible.ouverte());
    }
}

TEST_F(FichiersTexte, WhatIsWrittenIsReadBack) {
    // A line with no CR and no byte 26 comes back unchanged, whatever its bytes.
    for (const std::string ligne : {"C:\\",
                                    "E:\\films\\a"
                                    "\xEF\x81\x9C"
                                    "b",
                                    "C:\\x:y\\\xFF\xFE"}) {
        ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("~korvex.rep"), ligne));
        EXPECT_EQ(lit_premiere_ligne(tmp.windows("~korvex.rep")), ligne);
    }
}

} // namespace
