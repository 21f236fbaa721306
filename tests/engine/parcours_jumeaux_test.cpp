// Host names that a backslash and its stand-ins could show alike: in a run
// of two masks, whose second walks the run's copy, every file is listed once,
// under its own folder, and each line's path leads to the file listed.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace {

const std::string F05C = "\xEF\x81\x9C";
const std::string F05D = "\xEF\x81\x9D";

struct CasJumeaux {
    const char* nom;
    std::vector<std::string> fichiers; // host paths below the walked folder
    // Column D and columns E and F of each numbered line, in order.
    std::vector<std::string> attendues;
};

TEST(ParcoursJumeaux, ChaqueFichierUneFoisSousSonDossier) {
    const std::vector<CasJumeaux> cas = {
        {"dossiers jumeaux, un fichier de chaque masque",
         {"a\\b/x.mkv", "a" + F05C + "b/y.avi"},
         {"a" + F05C + "b|x.mkv", "a" + F05D + F05C + "b|y.avi"}},
        {"dossiers jumeaux, le second masque lu de la copie",
         {"a\\b/x.avi", "a" + F05C + "b/y.avi"},
         {"a" + F05C + "b|x.avi", "a" + F05D + F05C + "b|y.avi"}},
        {"dossier dont le nom tient U+F05C",
         {"c" + F05C + "/z.mkv"},
         {"c" + F05D + F05C + "|z.mkv"}},
        {"fichiers jumeaux",
         {"a\\b.mkv", "a" + F05C + "b.mkv"},
         {"j|a" + F05C + "b.mkv", "j|a" + F05D + F05C + "b.mkv"}},
        {"noms tenant U+F05D",
         {"d" + F05D + "/w.avi", "e" + F05D + F05C + ".mkv"},
         {"j|e" + F05D + F05D + F05D + F05C + ".mkv", "d" + F05D + F05D + "|w.avi"}},
    };
    for (const CasJumeaux& c : cas) {
        SCOPED_TRACE(c.nom);
        TArbre arbre("jumeaux");
        for (const std::string& fichier : c.fichiers) {
            arbre.fichier("j/" + fichier, 1000);
        }
        TEtatTraitement etat;
        TReglagesSimples reglages;
        reglages.limite = false;
        reglages.genre = 0; // files only
        reglages.masques = "*.mkv;*.avi";
        reglages.rep = reglages.label1 = arbre.windows("j");
        TSortiesEnregistrees sorties;
        TMoteur moteur{etat, reglages, sorties};
        moteur.SpeedButton1Click();

        std::vector<std::string> listees;
        std::set<std::pair<dev_t, ino_t>> atteints;
        for (const std::string& ligne : sorties.memo2) {
            const std::vector<std::string> col = colonnes(ligne);
            ASSERT_EQ(col.size(), 8u) << ligne;
            listees.push_back(col[3] + "|" + col[4] + col[5]);
            // B & C & D & "\" & E & F, as the formula joins them.
            const std::string chemin = col[1] + col[2] + col[3] + "\\" + col[4] + col[5];
            const auto hote = chemin_hote(chemin);
            struct stat st {};
            ASSERT_TRUE(hote && lstat(hote->c_str(), &st) == 0) << chemin;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << chemin;
            EXPECT_TRUE(atteints.insert({st.st_dev, st.st_ino}).second)
                << chemin << " leads to a file already listed";
        }
        EXPECT_EQ(listees, c.attendues);
    }
}

} // namespace
