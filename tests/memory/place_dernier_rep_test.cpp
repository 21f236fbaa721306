#include "memory/dernier_rep.h"
#include "memory/place_dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/enregistrement_interrompu.h"
#include "platform/systeme/memoire_lettres.h"
#include "platform/utilisateur_ordinaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The rule: beside a program whose folder can be written, as designed; in
// the user's state folder for an installed one, whose browser then falls back
// to the home folder.
TEST(PlaceDernierRep, Regle) {
    struct TCas {
        const char* programme;
        bool installe;
        const char* etat;
        const char* personnel;
        const char* dossier;
        const char* repli;
    };
    const TCas cas[] = {
        {"C:\\src\\build\\release", false, "C:\\home\\ana\\.local\\state\\korvex", "C:\\home\\ana",
         "C:\\src\\build\\release", "C:\\src\\build\\release"},
        {"C:\\usr\\bin", true, "C:\\home\\ana\\.local\\state\\korvex", "C:\\home\\ana",
         "C:\\home\\ana\\.local\\state\\korvex", "C:\\home\\ana"},
        {"C:\\", false, "C:\\home\\ana\\.local\\state\\korvex", "C:\\home\\ana", "C:\\", "C:\\"},
        // No home folder at all: the designed place is the only one left.
        {"C:\\usr\\bin", true, "", "", "C:\\usr\\bin", "C:\\usr\\bin"},
        {"C:\\usr\\bin", true, "C:\\var\\etat\\korvex", "", "C:\\var\\etat\\korvex",
         "C:\\usr\\bin"},
    };
    for (const TCas& c : cas) {
        const TPlaceDernierRep place =
            place_dernier_rep(c.programme, c.installe, c.etat, c.personnel);
        EXPECT_EQ(place.dossier, c.dossier) << c.programme << " " << c.installe;
        EXPECT_EQ(place.repli, c.repli) << c.programme << " " << c.installe;
    }
}

class PlaceSurLaMachine : public ::testing::Test {
protected:
    void SetUp() override {
        hote = fs::temp_directory_path() / ("korvex-place-" + std::to_string(getpid()));
        fs::remove_all(hote);
        fs::create_directories(hote / "programme");
        fs::create_directories(hote / "maison");
        setenv("XDG_STATE_HOME", (hote / "etat").c_str(), 1);
        setenv("HOME", (hote / "maison").c_str(), 1);
    }
    void TearDown() override {
        fs::permissions(hote / "programme", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(hote);
        restaure("XDG_STATE_HOME", xdg_avant);
        restaure("HOME", home_avant);
    }
    static std::optional<std::string> lit(const char* nom) {
        const char* v = std::getenv(nom);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restaure(const char* nom, const std::optional<std::string>& v) {
        if (v) {
            setenv(nom, v->c_str(), 1);
        } else {
            unsetenv(nom);
        }
    }
    std::string windows(const std::string& relatif) const {
        return chemin_windows((hote / relatif).string());
    }

    std::optional<std::string> xdg_avant = lit("XDG_STATE_HOME");
    std::optional<std::string> home_avant = lit("HOME");
    fs::path hote;
};

TEST_F(PlaceSurLaMachine, ProgrammeDansUnDossierInscriptibleOuAbsent) {
    for (const char* programme : {"programme", "absent/bin"}) {
        const TPlaceDernierRep place = place_dernier_rep(windows(programme));
        EXPECT_EQ(place.dossier, windows(programme)) << programme;
        EXPECT_EQ(place.repli, windows(programme)) << programme;
    }
}

// A program folder its user cannot write. Root may write any folder, so
// under root the rule is checked as an ordinary user.
TEST_F(PlaceSurLaMachine, ProgrammeInstalleLitDansLeDossierDEtat) {
    fs::permissions(hote / "programme",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    en_utilisateur_ordinaire({hote.string()}, [&] {
        const TPlaceDernierRep place = place_dernier_rep(windows("programme"));
        EXPECT_EQ(place.dossier, windows("etat/korvex"));
        EXPECT_EQ(place.repli, windows("maison"));
    });
}

// The state folder is made at the first store, and the file read back from
// there.
TEST_F(PlaceSurLaMachine, PremierEnregistrementDansLeDossierDEtat) {
    const TPlaceDernierRep place = {windows("etat/korvex"), windows("maison")};
    int bips = 0;
    enregistre_dans_place(place, windows("programme"), "C:\\films", [&] { ++bips; });
    EXPECT_EQ(bips, 0);
    std::ifstream fichier(hote / "etat/korvex/~korvex.rep", std::ios::binary);
    const std::string contenu{std::istreambuf_iterator<char>(fichier), {}};
    EXPECT_EQ(contenu, "C:\\films\r\n");
    EXPECT_EQ(premiere_ligne_lecture(place.dossier, suffixe_dernier_rep), "C:\\films");
    EXPECT_FALSE(fs::exists(hote / "programme/~korvex.rep"));

    // A state folder that cannot be made: the store fails with its beep.
    std::ofstream(hote / "bloque");
    enregistre_dans_place({windows("bloque/korvex"), windows("maison")}, windows("programme"),
                          "C:\\x", [&] { ++bips; });
    EXPECT_EQ(bips, 1);
}

// The drive letters given so far are stored beside ~korvex.rep, in the
// state folder that the store makes: one "X:..." per lettered volume, with
// its mount point, two volumes of one source each with its own; none at all
// (no file) without volumes. The drives are those of a mount table of the
// test's own.
TEST_F(PlaceSurLaMachine, LettresEnregistreesAvecLeDernierRep) {
    std::ofstream(hote / "fstab");
    const auto montages = [&](const std::string& lignes) {
        std::ofstream(hote / "mountinfo") << "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n" << lignes;
    };
    montages("30 20 7:0 / /mnt/a rw - ext4 /dev/loop0 rw\n"
             "31 20 7:0 /sous /mnt/c rw - ext4 /dev/loop0 rw\n");
    fixe_sources_lecteurs({(hote / "mountinfo").string(), (hote / "fstab").string(),
                           (hote / "by-uuid").string(), (hote / "maison").string(),
                           (hote / "run").string()});
    struct TRetour {
        ~TRetour() {
            retient_lettres_dans("");
            fixe_sources_lecteurs(sources_lecteurs_machine());
        }
    } retour;

    const TPlaceDernierRep place = {windows("etat/korvex"), windows("maison")};
    retient_lettres_dans(place.dossier + suffixe_lettres);
    EXPECT_EQ(liste_lecteurs().size(), 3u);
    enregistre_dans_place(place, windows("programme"), "C:\\films", [] {});
    EXPECT_EQ(premiere_ligne_lecture(place.dossier, suffixe_lettres),
              "E:SOURCE=/dev/loop0 /mnt/c /sous D:SOURCE=/dev/loop0 /mnt/a");

    const TPlaceDernierRep ailleurs = {windows("ailleurs"), windows("maison")};
    montages("");
    fixe_sources_lecteurs({(hote / "mountinfo").string(), (hote / "fstab").string(),
                           (hote / "by-uuid").string(), (hote / "maison").string(),
                           (hote / "run").string()});
    retient_lettres_dans(ailleurs.dossier + suffixe_lettres);
    EXPECT_EQ(liste_lecteurs().size(), 1u);
    enregistre_dans_place(ailleurs, windows("programme"), "C:\\films", [] {});
    EXPECT_TRUE(fs::exists(hote / "ailleurs/~korvex.rep"));
    EXPECT_FALSE(fs::exists(hote / "ailleurs/~korvex.lecteurs"));
}

std::string contenu(const fs::path& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), {}};
}

// A store that ends between its two halves (the machine off, the program
// killed): the letters are stored and ~korvex.rep still names the folder
// stored before, whose letters the file still holds; either file alone is
// whole. The store runs in a process of its own, which ends there.
TEST_F(PlaceSurLaMachine, FinEntreLesLettresEtLeDernierRep) {
    const TPlaceDernierRep place = {windows("programme"), windows("programme")};
    // A letters file that the store rewrites: its first word is not one.
    std::ofstream(hote / "programme/~korvex.lecteurs", std::ios::binary)
        << "X D:SOURCE=//nas/films\r\n";
    std::ofstream(hote / "programme/~korvex.rep", std::ios::binary) << "D:\\ancien\r\n";
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        retient_lettres_dans(place.dossier + suffixe_lettres);
        entre_lettres_et_dernier_rep = [] { _exit(0); };
        enregistre_dans_place(place, windows("programme"), "D:\\films", [] {});
        _exit(3);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    ASSERT_EQ(WEXITSTATUS(statut), 0);
    // Rewritten: the volumes of this machine come first, if any.
    const std::string lettres = contenu(hote / "programme/~korvex.lecteurs");
    EXPECT_NE(lettres.rfind("X ", 0), 0U) << lettres;
    EXPECT_TRUE(lettres.ends_with("D:SOURCE=//nas/films\r\n")) << lettres;
    EXPECT_EQ(contenu(hote / "programme/~korvex.rep"), "D:\\ancien\r\n");
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(hote / "programme")) {
        noms.push_back(entree.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"~korvex.lecteurs", "~korvex.rep"}));
}

// What an interrupted store of ~korvex.rep left beside it goes at the next
// store: the new files of a process that has ended; that of a store under
// way in a program still running stays, as does what a store of another
// file left, and anything else.
TEST_F(PlaceSurLaMachine, LesTemporairesAbandonnesPartentAuStockageSuivant) {
    const std::string rep = (hote / "programme/~korvex.rep").string();
    const std::vector<std::string> partent = {temporaire_d_un_processus_tue(rep)};
    const std::vector<std::string> restent = {
        temporaire_d_un_processus_tue((hote / "programme/~korvex.lecteurs").string()),
        (hote / "programme/films").string(),
        // Named as stores named their files once: no file of today's.
        (hote / "programme/.~korvex.rep.4999999.0.tmp").string()};
    std::ofstream(restent[1]) << "C:\\demi";
    std::ofstream(restent[2]) << "C:\\demi";
    for (const auto& liste : {partent, restent}) {
        for (const std::string& nom : liste) {
            ASSERT_TRUE(fs::exists(nom)) << nom;
        }
    }
    const TEnregistrementEnCours en_cours(rep);
    int bips = 0;
    enregistre_dans_place({windows("programme"), windows("programme")}, windows("programme"),
                          "C:\\films", [&] { ++bips; });
    EXPECT_EQ(bips, 0);
    EXPECT_EQ(contenu(hote / "programme/~korvex.rep"), "C:\\films\r\n");
    for (const std::string& nom : partent) {
        EXPECT_FALSE(fs::exists(nom)) << nom;
    }
    for (const std::string& nom : restent) {
        EXPECT_TRUE(fs::exists(nom)) << nom;
    }
    EXPECT_TRUE(fs::exists(en_cours.temporaire()));
}

} // namespace
