/*
 * Tests ecrit_ligne_crlf and lit_premiere_ligne, which both take Windows path text. Each test gets
 * a real temporary folder, names its files through tmp.windows, and checks the bytes on the host
 * side with contenu. A write must add CRLF, replace the whole file, and leave what existed
 * untouched when it fails. A read stops at the first CR or byte 26, and gives empty text for
 * anything that is not a readable file.
 */
#include "platform/fichiers_texte.h"

#include "dossier_temporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Binary mode, so CR bytes come back as written; a path that cannot be read gives empty text.
std::string contenu(const std::string& hote) {
    std::ifstream fichier(hote, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

class FichiersTexte : public ::testing::Test {
protected:
    TDossierTemporaire tmp;
};

TEST_F(FichiersTexte, WritesTheBytesThenCrLfReplacingTheFile) {
    // The 1000-byte file left beforehand proves truncation: leftover 'z' bytes after the shorter
    // line would break the equality.
    tmp.fichier("f", std::string(1000, 'z'));
    // Backslashes, a colon, bytes above 127, a lone LF and 0xFF must all pass through unchanged;
    // only CRLF is added.
    const std::string ligne = "C:\\Vid\xC3\xA9os \\x:y\n\xFF";
    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("f"), ligne));
    EXPECT_EQ(contenu(tmp.hote("f")), ligne + "\r\n");

    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("nouveau"), ""));
    EXPECT_EQ(contenu(tmp.hote("nouveau")), "\r\n");
}

TEST_F(FichiersTexte, DriveRootJoinedWithTheSuffixLandsInTheRoot) {
    // What the last-directory file path looks like for a program in a drive's
    // root: two backslashes in a row.
    tmp.dossier("d");
    // The literal holds two backslashes, yet the file lands at d/~korvex.rep.
    ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("d") + "\\\\~korvex.rep", "E:\\"));
    EXPECT_EQ(contenu(tmp.hote("d/~korvex.rep")), "E:\\\r\n");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("d") + "\\\\~korvex.rep"), "E:\\");
}

TEST_F(FichiersTexte, WriteFailures) {
    tmp.fichier("fichier", "garde");
    tmp.dossier("dossier");
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("absent/f"), "x"));
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("fichier/f"), "x"));
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("dossier"), "x"));
    EXPECT_FALSE(ecrit_ligne_crlf("", "x"));
    EXPECT_FALSE(ecrit_ligne_crlf("sans lecteur", "x"));
    // None of the failed writes above may have replaced the existing file or folder.
    EXPECT_EQ(contenu(tmp.hote("fichier")), "garde");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.hote("dossier")));
}

TEST_F(FichiersTexte, FailedWriteAfterOpeningIsReported) {
    // /dev/full opens but refuses every write, so this checks that an error after the open still
    // gives false.
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    EXPECT_FALSE(ecrit_ligne_crlf("C:\\dev\\full", "x"));
}

TEST_F(FichiersTexte, UnwritableFolderKeepsThePreviousContent) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root from writing";
    }
    tmp.dossier("ro");
    tmp.fichier("ro/f", "avant\r\n");
    ASSERT_EQ(chmod(tmp.hote("ro/f").c_str(), 0444), 0);
    ASSERT_EQ(chmod(tmp.hote("ro").c_str(), 0555), 0);
    // With both the file and its folder read-only, neither replacing f nor creating g succeeds.
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("ro/f"), "apres"));
    EXPECT_FALSE(ecrit_ligne_crlf(tmp.windows("ro/g"), "apres"));
    EXPECT_EQ(contenu(tmp.hote("ro/f")), "avant\r\n");
}

TEST_F(FichiersTexte, ReadsUpToTheFirstCrOrByte26) {
    const std::string longue(200000, 'L');
    // A leading CRLF gives empty text, LF alone ends nothing, byte 26 ends the line, a NUL is
    // kept, and 200000 bytes come back whole.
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
        {longue + "\r\n", longue},
        {longue + longue, longue + longue},
    };
    for (std::size_t i = 0; i < cas.size(); ++i) {
        tmp.fichier("f", cas[i].first);
        EXPECT_EQ(lit_premiere_ligne(tmp.windows("f")), cas[i].second) << "case " << i;
    }
}

TEST_F(FichiersTexte, ReadOfWhatIsNoFileIsEmpty) {
    tmp.dossier("dossier");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("absent")), "");
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("dossier")), "");
    EXPECT_EQ(lit_premiere_ligne(""), "");
    EXPECT_EQ(lit_premiere_ligne("sans lecteur"), "");
}

TEST_F(FichiersTexte, WhatIsWrittenIsReadBack) {
    for (const std::string ligne : {"C:\\",
                                    "E:\\films\\a"
                                    "\xEF\x81\x9C"
                                    "b",
                                    "C:\\x:y\\\xFF\xFE"}) {
        // Each line is written and then read back unchanged, including bytes that are not valid
        // UTF-8.
        ASSERT_TRUE(ecrit_ligne_crlf(tmp.windows("~korvex.rep"), ligne));
        EXPECT_EQ(lit_premiere_ligne(tmp.windows("~korvex.rep")), ligne);
    }
}

} // namespace
