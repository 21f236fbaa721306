/*
 * Tests of the last-directory memory: rep_du_programme cutting a program path down to its folder,
 * and premiere_ligne_enregistre and premiere_ligne_lecture writing and reading the first line of
 * "~korvex.rep". The fixture makes a fresh host folder under the system temporary directory and
 * hands the functions its Windows form from chemin_windows. Each write is given bip, which counts
 * its calls; the tests read a count of zero as a quiet success or a quiet refusal, and one more
 * per call as a reported failure. The files cover round trips, line endings, refused drives,
 * unwritable places, links, pipes and devices, and drive-root folders.
 */
#include "memory/dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/utilisateur_ordinaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder keeps its trailing backslash only when that backslash is all that remains of it
// ("C:\\korvex.exe" gives "C:\\"); the cut is after the last backslash, so "C:\\a\\\\korvex.exe"
// keeps both backslashes before the name.
TEST(RepDuProgramme, Regle) {
    const std::pair<std::string, std::string> cas[] = {
        {"C:\\Programmes\\KorVex\\korvex.exe", "C:\\Programmes\\KorVex"},
        {"C:\\korvex.exe", "C:\\"},
        {"C:korvex.exe", "C:"},
        {"korvex.exe", ""},
        {"\\korvex.exe", "\\"},
        {"C:\\a\\\\korvex.exe", "C:\\a\\\\"},
        // A colon in a folder's name is no separator.
        {"C:\\opt\\Mission: Impossible\\korvex", "C:\\opt\\Mission: Impossible"},
        {"C:\\srv\\a:b\\korvex", "C:\\srv\\a:b"},
    };
    for (const auto& [chemin, rep] : cas) {
        EXPECT_EQ(rep_du_programme(chemin), rep) << chemin;
    }
}

class DernierRep : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel runs apart; removing first clears what a
        // crashed run left behind.
        hote = fs::temp_directory_path() / ("korvex-memoire-" + std::to_string(getpid()));
        fs::remove_all(hote);
        fs::create_directories(hote);
        rep = chemin_windows(hote.string());
    }
    void TearDown() override {
        // Owner rights are given back to the folder before removal, so a test that narrows rights
        // cannot make the cleanup fail.
        fs::permissions(hote, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(hote);
    }
    std::string contenu() const {
        std::ifstream f(hote / "~korvex.rep", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The stream opens in truncating mode, so each call replaces the file with exactly these
    // bytes.
    void ecrit(const std::string& octets) const {
        std::ofstream(hote / "~korvex.rep", std::ios::binary) << octets;
    }
    std::string lit() const { return premiere_ligne_lecture(rep, suffixe_dernier_rep); }

    fs::path hote;
    std::string rep;
    int bips = 0;
    std::function<void()> bip = [this] { ++bips; };
};

// Each save replaces the whole file: after the fourth save it holds only the fourth path and its
// CR LF, and spaces and a colon inside a name come back unchanged.
TEST_F(DernierRep, EnregistrePuisRelitLeMemeChemin) {
    const std::string chemins[] = {"C:\\home\\ana\\Vidéos", "E:\\", "C:\\a b\\ c ",
                                   "D:\\séries:2020"};
    for (const std::string& chemin : chemins) {
        premiere_ligne_enregistre(rep, suffixe_dernier_rep, chemin, bip);
        EXPECT_EQ(contenu(), chemin + "\r\n");
        EXPECT_EQ(lit(), chemin);
    }
    EXPECT_EQ(bips, 0);
}

// Drive A, in either case, is refused without a bip, and the file keeps the earlier "C:\\films".
TEST_F(DernierRep, LecteurANEstPasEnregistre) {
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "C:\\films", bip);
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "A:\\films", bip);
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "a:\\films", bip);
    EXPECT_EQ(contenu(), "C:\\films\r\n");
    EXPECT_EQ(bips, 0);
    // Only the drive designator counts: a colon inside a name is legal here.
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "C:\\data:A:x", bip);
    EXPECT_EQ(contenu(), "C:\\data:A:x\r\n");
}

// Only CR or 0x1A ends the line: a lone LF stays inside it, a CR first gives an empty line, spaces
// are kept and text without an end comes back whole. A missing file and a folder in its place both
// read as empty.
TEST_F(DernierRep, Lecture) {
    const std::pair<std::string, std::string> cas[] = {
        {"", ""},
        {"\r\nC:\\films\r\n", ""},
        {"C:\\films\r\nC:\\autre\r\n", "C:\\films"},
        {"  C:\\films  \r\n", "  C:\\films  "},
        {"C:\\films\nC:\\autre\n", "C:\\films\nC:\\autre\n"},
        {"C:\\films\x1A"
         "reste",
         "C:\\films"},
        {"C:\\films", "C:\\films"},
    };
    for (const auto& [octets, attendu] : cas) {
        ecrit(octets);
        EXPECT_EQ(lit(), attendu);
    }
    fs::remove(hote / "~korvex.rep");
    EXPECT_EQ(lit(), "");
    fs::create_directory(hote / "~korvex.rep");
    EXPECT_EQ(lit(), "");
}

TEST_F(DernierRep, EchecDEcritureBipUneFoisEtGardeLAncienContenu) {
    // A folder standing where the file should be cannot be opened for writing.
    fs::create_directory(hote / "~korvex.rep");
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "C:\\films", bip);
    EXPECT_EQ(bips, 1);

    // The program folder itself is missing here, so no file can be made under it.
    premiere_ligne_enregistre(rep + "\\absent", suffixe_dernier_rep, "C:\\films", bip);
    EXPECT_EQ(bips, 2);

    fs::remove(hote / "~korvex.rep");
    ecrit("C:\\avant\r\n");
    // With the file made read-only, the failed write must leave "C:\\avant" untouched.
    fs::permissions(hote / "~korvex.rep", fs::perms::owner_read);
    en_utilisateur_ordinaire({hote.string()}, [&] {
        premiere_ligne_enregistre(rep, suffixe_dernier_rep, "C:\\films", bip);
        EXPECT_EQ(bips, 3);
        EXPECT_EQ(contenu(), "C:\\avant\r\n");
    });
}

// The link is replaced by an ordinary file holding the new line, while the file it pointed to
// keeps "garde".
TEST_F(DernierRep, UnLienEstRemplaceJamaisEcritAuTravers) {
    std::ofstream(hote / "autre", std::ios::binary) << "garde";
    fs::create_symlink("autre", hote / "~korvex.rep");
    premiere_ligne_enregistre(rep, suffixe_dernier_rep, "C:\\films", bip);
    EXPECT_EQ(bips, 0);
    EXPECT_FALSE(fs::is_symlink(hote / "~korvex.rep"));
    EXPECT_EQ(contenu(), "C:\\films\r\n");
    std::ifstream f(hote / "autre", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "garde");
}

TEST_F(DernierRep, UnTubeOuUnPeripheriqueSeLitCommeRienDeMemorise) {
    // Start-up reads the file: nothing may wait or read without end.
    ASSERT_EQ(mkfifo((hote / "~korvex.rep").c_str(), 0644), 0);
    EXPECT_EQ(lit(), "");
    fs::remove(hote / "~korvex.rep");
    // /dev/zero would give endless NUL bytes without a line end; the read still gives an empty
    // result.
    fs::create_symlink("/dev/zero", hote / "~korvex.rep");
    EXPECT_EQ(lit(), "");
}

// The program folder plus its backslash, joined to the suffix, doubles the separator, yet the
// write and the read reach the same "~korvex.rep" in the host folder.
TEST_F(DernierRep, RacineDuLecteurDonneDeuxBarresQuiMenentAuFichier) {
    // A program folder ending with its backslash, as a drive root does.
    premiere_ligne_enregistre(rep + "\\", suffixe_dernier_rep, "C:\\films", bip);
    EXPECT_EQ(bips, 0);
    EXPECT_EQ(contenu(), "C:\\films\r\n");
    EXPECT_EQ(premiere_ligne_lecture(rep + "\\", suffixe_dernier_rep), "C:\\films");
}

} // namespace
