#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

class Parcours : public ::testing::Test {
protected:
    Parcours() {
        reglages.limite = false;
        reglages.genre = 1;
    }
    // The names listed, in listing order (column E and F joined).
    std::vector<std::string> noms() const { return noms_listes(sorties.memo1); }
    std::string cle(std::size_t i) const {
        return sorties.memo1.at(i).substr(0, sorties.memo1.at(i).find('\t'));
    }

    TArbre arbre{"parcours"};
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(Parcours, ProfondeurDAbordDansLOrdreDesNoms) {
    arbre.fichier("b.mkv");
    arbre.fichier("A/z.avi");
    arbre.fichier("A/B/c.mkv");
    arbre.fichier("a.mkv");
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"A", "B", "c.mkv", "z.avi", "a.mkv", "b.mkv"}));
    EXPECT_EQ(cle(0), "1-001_rep");
    EXPECT_EQ(cle(1), "2-002_rep");
    EXPECT_EQ(cle(2), "3-003");
    EXPECT_EQ(cle(5), "1-006");
}

TEST_F(Parcours, EntreesCompteesAvecPointEtPointPoint) {
    for (int i = 0; i < 38; ++i) {
        arbre.fichier("f" + std::to_string(i) + ".mkv");
    }
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(etat.nb_entrees, 40);
    EXPECT_EQ(sorties.labels13, (std::vector<std::string>{"20", "40"}));
    EXPECT_EQ(sorties.nb_evenements, 40);
    EXPECT_EQ(etat.nb_fichiers, 38);
}

TEST_F(Parcours, BarreFinaleOteeEtDescenteSelonLeReglage) {
    arbre.fichier("Films/a.mkv");
    arbre.fichier("Series/b.mkv");
    reglages.genre = 0;
    reglages.recursif = 0;
    moteur._stocke_dans_memo(arbre.windows() + "\\", ".*", 1);
    EXPECT_TRUE(sorties.memo1.empty());

    // A folder refused by the filter is still walked.
    reglages.recursif = 1;
    moteur._stocke_dans_memo(arbre.windows() + "\\", ".MKV", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"a.mkv", "b.mkv"}));
    EXPECT_NE(sorties.memo1[0].find("\t|C\t"), std::string::npos);
    EXPECT_EQ(sorties.memo1[0].find("\\\t\t"), std::string::npos) << "no empty folder column";
}

TEST_F(Parcours, LimiteAtteinteDansUnSousDossier) {
    arbre.fichier("A/1.mkv");
    arbre.fichier("A/2.mkv");
    arbre.fichier("A/3.mkv");
    arbre.fichier("b.mkv");
    etat.nb_fichiers = 1047;
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    // A (1048), 1.mkv (1049), 2.mkv (1050); then every level stops.
    EXPECT_EQ(noms(), (std::vector<std::string>{"A", "1.mkv", "2.mkv"}));
    EXPECT_EQ(etat.nb_fichiers, 1050);

    // Once reached, a further walk handles no entry at all.
    const int entrees = etat.nb_entrees;
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(etat.nb_entrees, entrees);
    EXPECT_EQ(sorties.memo1.size(), 3u);
}

TEST_F(Parcours, ArretVuApresLEntreeEnCoursEtParLesNiveauxEnglobants) {
    arbre.fichier("A/1.mkv");
    arbre.fichier("A/2.mkv");
    arbre.fichier("b.mkv");
    sorties.pendant_evenements = [&] {
        if (etat.nb_fichiers == 2) {
            etat.arret_demande = true; // after 1.mkv is listed
        }
    };
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"A", "1.mkv"}));
}

TEST_F(Parcours, LiensQuiBouclentNeSontPasSuivis) {
    arbre.fichier("A/a.mkv");
    fs::create_directory_symlink("..", arbre.racine / "A" / "parent");
    fs::create_directory_symlink(arbre.racine.parent_path(), arbre.racine / "A" / "grand");
    fs::create_directory_symlink("A", arbre.racine / "vers_A");
    fs::create_symlink("nulle_part", arbre.racine / "casse");
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    // The links are listed as folders; "vers_A" leads to a folder that is
    // not on the way down, so it is walked once.
    EXPECT_EQ(noms(), (std::vector<std::string>{"A", "a.mkv", "grand", "parent", "casse", "vers_A",
                                                "a.mkv", "grand", "parent"}));
}

TEST_F(Parcours, ArbrePlusProfondQue255NiveauxGardeLeVraiNiveau) {
    std::string relatif;
    for (int i = 0; i < 300; ++i) {
        relatif += "d/";
    }
    arbre.fichier(relatif + "x.mkv");
    reglages.genre = 0;
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    ASSERT_EQ(sorties.memo1.size(), 1u);
    EXPECT_EQ(cle(0), "301-001");
}

TEST_F(Parcours, DossierQuiDisparaitEnCoursDeRoute) {
    arbre.fichier("A/1.mkv", 1 << 20);
    arbre.fichier("B/1.mkv", 1 << 20);
    arbre.fichier("B/2.mkv", 1 << 20);
    arbre.fichier("c.mkv", 1 << 20);
    // With a floor of 0, what vanished (now of size 0) gives no line.
    reglages.limite = true;
    reglages.plancher = "0";
    sorties.pendant_evenements = [&] { fs::remove_all(arbre.racine / "B"); };
    // Read when the walk enters it: a folder read ahead is given as it was
    // when it was read.
    moteur.fixe_lecture_avance(0);
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1);
    EXPECT_EQ(noms(), (std::vector<std::string>{"1.mkv", "c.mkv"}));
}

TEST_F(Parcours, DossierIllisibleOuAbsentNeDonneRien) {
    moteur._stocke_dans_memo(arbre.windows("absent"), ".*", 1);
    EXPECT_TRUE(sorties.memo1.empty());
    EXPECT_EQ(etat.nb_entrees, 0);
}

} // namespace
