// Walks of trees built to exhaust or trap a walker: very deep chains, links
// that multiply the work, the kernel's own file systems.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "limite_fichiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A chain of `niveaux` folders named "d" in a folder of its own, built and
// removed one level at a time from open descriptors: its paths are far
// longer than any path the system takes whole. It lies in memory (/dev/shm)
// when the machine has it there: removing 10,000 folders from a journaled
// disk takes tens of seconds.
class TChaine {
public:
    explicit TChaine(int niveaux) : niveaux(niveaux) {
        struct statfs sf {};
        const bool en_memoire = statfs("/dev/shm", &sf) == 0 && sf.f_type == TMPFS_MAGIC &&
                                access("/dev/shm", W_OK | X_OK) == 0;
        std::string modele =
            (en_memoire ? fs::path("/dev/shm") : fs::temp_directory_path()) / "korvex-XXXXXX";
        EXPECT_NE(mkdtemp(modele.data()), nullptr);
        racine = modele;
        int fd = open(racine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < niveaux && fd >= 0; ++i) {
            mkdirat(fd, "d", 0755);
            const int suivant = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = suivant;
        }
        EXPECT_GE(fd, 0);
        fond = fd;
    }
    ~TChaine() {
        // From the bottom up: empty the folder, climb, remove it.
        int fd = fond;
        for (int i = 0; i < niveaux && fd >= 0; ++i) {
            unlinkat(fd, "fond.mkv", 0);
            const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            unlinkat(parent, "d", AT_REMOVEDIR);
            fd = parent;
        }
        if (fd >= 0) {
            close(fd);
        }
        rmdir(racine.c_str());
    }
    TChaine(const TChaine&) = delete;
    TChaine& operator=(const TChaine&) = delete;

    // A sparse file of `taille` bytes in the bottom folder.
    void fichier_au_fond(const char* nom, off_t taille) const {
        const int fd = openat(fond, nom, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, taille), 0);
        close(fd);
    }
    std::string windows() const { return chemin_windows(racine); }

private:
    std::string racine;
    int niveaux;
    int fond = -1;
};

class ParcoursHostile : public ::testing::Test {
protected:
    ParcoursHostile() {
        reglages.limite = false;
        reglages.genre = 1;
    }
    // Columns E and F of each line (name and extension), in listing order.
    std::vector<std::string> noms() const { return noms_listes(sorties.memo1); }

    TArbre arbre{"hostile"};
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(ParcoursHostile, ChaineDeDixMilleNiveauxParcourueJusquAuFond) {
    TChaine chaine(10000);
    chaine.fichier_au_fond("fond.mkv", 20 << 20);
    reglages.genre = 0; // files only
    {
        // Far fewer descriptors than levels.
        TLimiteFichiers limite(64);
        moteur._stocke_dans_memo(chaine.windows(), ".*", 1);
    }
    ASSERT_EQ(sorties.memo1.size(), 1u);
    EXPECT_EQ(sorties.memo1[0].substr(0, sorties.memo1[0].find('\t')), "10001-001");
    EXPECT_EQ(noms(), (std::vector<std::string>{"fond.mkv"}));
    // The starting folder and the 10,000 below it, each with ".", ".."
    // and the one entry it holds.
    EXPECT_EQ(etat.nb_entrees, 30003);
}

TEST_F(ParcoursHostile, DossierProfondQuittePourUnLienPuisRepris) {
    // 100 levels, so that the folder holding the link has given its
    // descriptor back while the link's folder is walked: the walk must find
    // it again to list what follows the link.
    std::string relatif;
    for (int i = 0; i < 100; ++i) {
        relatif += "p/";
    }
    arbre.fichier("ailleurs/loin.mkv");
    arbre.fichier(relatif + "z.mkv");
    fs::create_directory_symlink(arbre.racine / "ailleurs", arbre.racine / (relatif + "lien"));
    reglages.genre = 0;
    {
        TLimiteFichiers limite(48);
        moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    }
    EXPECT_EQ(noms(), (std::vector<std::string>{"loin.mkv", "loin.mkv", "z.mkv"}));
    ASSERT_EQ(sorties.memo1.size(), 3u);
    EXPECT_EQ(sorties.memo1[1].substr(0, sorties.memo1[1].find('\t')), "102-002");
    EXPECT_EQ(sorties.memo1[2].substr(0, sorties.memo1[2].find('\t')), "101-003");
}

TEST_F(ParcoursHostile, DossierAtteintParLienParcouruUneSeuleFois) {
    // Each level holds two links to the next one: without the rule, each
    // level doubles the work.
    arbre.fichier("c3/f.mkv");
    for (const char* lien : {"c1/a", "c1/b"}) {
        arbre.dossier("c1");
        fs::create_directory_symlink("../c2", arbre.racine / lien);
    }
    for (const char* lien : {"c2/a", "c2/b"}) {
        arbre.dossier("c2");
        fs::create_directory_symlink("../c3", arbre.racine / lien);
    }
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    // c1/a enters c2, c2/a (through c1/a) enters c3; the other links are
    // listed only. c2 and c3, reached by their own paths, are walked again.
    EXPECT_EQ(noms(), (std::vector<std::string>{"c1", "a", "a", "f.mkv", "b", "b", "c2", "a", "b",
                                                "c3", "f.mkv"}));

    // Once per walk: a second walk enters them again.
    sorties.memo1.clear();
    etat.nb_fichiers = 0;
    moteur._stocke_dans_memo(arbre.windows("c1"), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"a", "a", "f.mkv", "b", "b"}));
}

TEST_F(ParcoursHostile, LiensVersUnArbreNeMultiplientPasSesDossiers) {
    // l1 leads to r/s, l2 to r/s/t: t, entered below l1, is not entered
    // again through l2; r, s and t are walked once more by their own path.
    arbre.fichier("r/s/t/f.mkv");
    fs::create_directory_symlink(arbre.racine / "r/s", arbre.racine / "l1");
    fs::create_directory_symlink(arbre.racine / "r/s/t", arbre.racine / "l2");
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"l1", "t", "f.mkv", "l2", "r", "s", "t", "f.mkv"}));
}

TEST_F(ParcoursHostile, ChaineDeLiensPlusLongueQueCeQueSuitLeNoyau) {
    // 300 levels, each entered through a link and holding an entry after
    // it: deep levels give their descriptor back and open again by the
    // names from a level above, more than 40 links away, which the kernel
    // refuses to follow in one path.
    constexpr int niveaux = 300;
    for (int i = 0; i < niveaux; ++i) {
        const std::string d = "stock/d" + std::to_string(i);
        arbre.fichier(d + "/f.mkv");
        arbre.fichier(d + "/z.mkv");
        if (i + 1 < niveaux) {
            fs::create_directory_symlink("../d" + std::to_string(i + 1), arbre.racine / d / "l");
        }
    }
    arbre.dossier("depart");
    fs::create_directory_symlink("../stock/d0", arbre.racine / "depart/l");
    reglages.genre = 0;
    moteur._stocke_dans_memo(arbre.windows("depart"), ".*", 1);
    const std::vector<std::string> listes = noms();
    EXPECT_EQ(std::count(listes.begin(), listes.end(), "z.mkv"), 300);
    EXPECT_EQ(std::count(listes.begin(), listes.end(), "f.mkv"), 300);
    ASSERT_FALSE(sorties.memo1.empty());
    EXPECT_EQ(sorties.memo1.back().substr(0, sorties.memo1.back().find('\t')), "2-600");
}

TEST_F(ParcoursHostile, DossierOuvertEstCeluiExamine) {
    // A host name holding a backslash is shown with U+F05C, one holding
    // U+F05C itself with U+F05D before it: each text opens its own folder,
    // and both are entered.
    arbre.fichier("a\\b/x.mkv");
    arbre.fichier("a\xEF\x81\x9C"
                  "b/seul.mkv");
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"a\xEF\x81\x9C"
                                                "b",
                                                "x.mkv",
                                                "a\xEF\x81\x9D\xEF\x81\x9C"
                                                "b",
                                                "seul.mkv"}));
}

TEST_F(ParcoursHostile, SystemesDeFichiersDuNoyauListesSansDescente) {
    arbre.fichier("vrai/f.mkv");
    fs::create_directory_symlink("/proc", arbre.racine / "proc");
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"proc", "vrai", "f.mkv"}));

    // devtmpfs, which only the mount table tells from tmpfs, where the
    // machine mounts it on /dev.
    std::ifstream montages("/proc/self/mounts");
    std::string ligne;
    bool dev_devtmpfs = false;
    while (std::getline(montages, ligne)) {
        dev_devtmpfs = dev_devtmpfs || ligne.find(" /dev devtmpfs ") != std::string::npos;
    }
    if (dev_devtmpfs) {
        fs::create_directory_symlink("/dev", arbre.racine / "vrai" / "dev");
        sorties.memo1.clear();
        etat.nb_fichiers = 0;
        moteur._stocke_dans_memo(arbre.windows("vrai"), ".*", 1);
        EXPECT_EQ(noms(), (std::vector<std::string>{"dev", "f.mkv"}));
    }

    // A walk that starts there lists the folder's entries, and enters none.
    sorties.memo1.clear();
    etat.nb_fichiers = 0;
    reglages.genre = 2; // folders only
    moteur._stocke_dans_memo("C:\\proc", ".*", 1);
    ASSERT_FALSE(sorties.memo1.empty());
    for (const std::string& ligne : sorties.memo1) {
        EXPECT_EQ(ligne.substr(0, 2), "1-") << ligne;
    }
}

} // namespace
