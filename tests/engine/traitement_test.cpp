#include "arbre.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "platform/entier.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Traitement : public ::testing::Test {
protected:
    Traitement() {
        reglages.rep = arbre.windows("videos");
        reglages.label1 = reglages.rep;
    }
    // What the catalogue gives for the folder of the tree: drive letter,
    // parent path, folder.
    std::string colonnes_de(const std::string& relatif) const {
        const std::string rep = arbre.windows(relatif);
        const auto coupure = rep.find_last_of('\\');
        return rep.substr(0, 1) + "\t" + rep.substr(1, coupure) + "\t" + rep.substr(coupure + 1);
    }

    TArbre arbre{"traitement"};
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(Traitement, ExempleDeTravailDeBoutEnBout) {
    arbre.fichier("videos/films/movie.mkv", 1572864000);
    arbre.fichier("videos/trailer.mp4", 26214400);
    reglages.genre = 1;
    reglages.limite = false;
    moteur.SpeedButton1Click();

    const std::vector<std::string> attendu = {
        "1\t" + colonnes_de("videos") + "\tfilms\t\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)",
        "2\t" + colonnes_de("videos") +
            "\ttrailer\t.mp4\t26 Mo\t=LIEN_HYPERTEXTE(B2&C2&D2&\"\\\"&E2&F2)",
        "3\t" + colonnes_de("videos/films") +
            "\tmovie\t.mkv\t1.5 Go\t=LIEN_HYPERTEXTE(B3&C3&D3&\"\\\"&E3&F3)",
    };
    EXPECT_EQ(sorties.memo2, attendu);
    ASSERT_EQ(sorties.presse_papiers.size(), 1u);
    EXPECT_EQ(sorties.presse_papiers[0],
              attendu[0] + "\r\n" + attendu[1] + "\r\n" + attendu[2] + "\r\n");
    EXPECT_EQ(sorties.messages, (std::vector<std::string>{
                                    "   Les 3 résultats sont copiés dans le presse-papier\n\n"}));
    EXPECT_EQ(sorties.reps_enregistres, (std::vector<std::string>{reglages.rep}));
    EXPECT_EQ(sorties.listbox1, (std::vector<std::string>{reglages.rep}));
    EXPECT_EQ(sorties.pauses, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(sorties.labels13.front(), "Traitement en cours...");
    EXPECT_EQ(sorties.label13, "Terminé");
    EXPECT_EQ(sorties.label7, "*.*");
    EXPECT_EQ(sorties.label28, "3 fichiers  1.6 Go");
    EXPECT_TRUE(sorties.memo2_visible);
    EXPECT_TRUE(sorties.panel3_cache);
    EXPECT_TRUE(sorties.memo3_cache);
}

TEST_F(Traitement, DeuxDossiersSansReinitialisationFontUneSeuleListe) {
    arbre.fichier("videos/b.mkv", 2048000000);
    arbre.fichier("autres/a.mkv", 1024000000);
    arbre.fichier("autres/c.mkv", 1024000000);
    moteur.SpeedButton1Click();
    reglages.rep = reglages.label1 = arbre.windows("autres");
    moteur.SpeedButton1Click();

    ASSERT_EQ(sorties.memo2.size(), 3u);
    EXPECT_EQ(sorties.memo2[0].substr(0, 2), "1\t");
    EXPECT_NE(sorties.memo2[0].find("\tb\t.mkv"), std::string::npos);
    EXPECT_NE(sorties.memo2[2].find("\tc\t.mkv"), std::string::npos);
    EXPECT_EQ(sorties.messages.back(), "   Les 3 résultats sont copiés dans le presse-papier\n\n");
    // The count covers both runs, the total only the second.
    EXPECT_EQ(sorties.label28, "3 fichiers  2.0 Go");
    EXPECT_EQ(sorties.listbox1.size(), 2u);
}

TEST_F(Traitement, DossierDejaTraiteRefuseSansEgardALaCasse) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    moteur.SpeedButton1Click();
    const auto presse_papiers = sorties.presse_papiers.size();
    etat.arret_demande = true;
    reglages.label1 = arbre.windows("VIDEOS");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(),
              "le répertoire " + reglages.label1 + "  a déjà été traité  ");
    EXPECT_FALSE(etat.arret_demande);
    EXPECT_EQ(sorties.listbox1.size(), 1u);
    EXPECT_EQ(sorties.presse_papiers.size(), presse_papiers);

    moteur.SpeedButton_initialisationClick();
    reglages.label1 = reglages.rep;
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(), "   Les 1 résultats sont copiés dans le presse-papier\n\n");
}

TEST_F(Traitement, ArretPendantLePremierDeDeuxMasques) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("videos/b.mkv", 20 << 20);
    arbre.fichier("videos/c.avi", 20 << 20);
    reglages.masques = "*.mkv;*.avi";
    sorties.pendant_evenements = [&] {
        if (etat.nb_fichiers == 1) {
            etat.arret_demande = true;
        }
    };
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.label7, "*.MKV");
    ASSERT_EQ(sorties.memo2.size(), 1u);
    EXPECT_NE(sorties.memo2[0].find("\ta\t.mkv"), std::string::npos);
    EXPECT_EQ(sorties.presse_papiers.size(), 1u);
    EXPECT_EQ(sorties.reps_enregistres.size(), 1u);
    EXPECT_EQ(sorties.label13, "Terminé");
    EXPECT_EQ(sorties.messages.back(), "   Les 1 résultats sont copiés dans le presse-papier\n\n");
}

TEST_F(Traitement, ReinitialisationAuMilieuDUnParcours) {
    for (const char* nom : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"}) {
        arbre.fichier(std::string("videos/") + nom, 20 << 20);
    }
    bool fait = false;
    sorties.pendant_evenements = [&] {
        if (!fait && etat.nb_fichiers == 2) {
            fait = true;
            moteur.SpeedButton_initialisationClick();
        }
    };
    moteur.SpeedButton1Click();
    ASSERT_EQ(sorties.memo2.size(), 2u);
    EXPECT_NE(sorties.memo2[0].find("\tc\t.mkv"), std::string::npos);
    EXPECT_NE(sorties.memo2[1].find("\td\t.mkv"), std::string::npos);
    EXPECT_TRUE(sorties.listbox1.empty());
    EXPECT_EQ(sorties.messages.back(), "   Les 2 résultats sont copiés dans le presse-papier\n\n");
    // The total still covers the whole run.
    EXPECT_EQ(etat.total_liste_ko, 4 * 20480);
}

TEST_F(Traitement, TextesDeMasques) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("videos/b.avi", 20 << 20);
    arbre.fichier("videos/LISEZMOI", 20 << 20);
    struct TCas {
        std::string masques;
        std::vector<std::string> noms;
        std::string label7;
    };
    const TCas cas[] = {
        {"*.mkv; *.avi", {"\ta\t.mkv", "\tb\t.avi"}, "*.AVI"},
        {"*.mkv;", {"\ta\t.mkv", "\tLISEZMOI\t\t"}, "*"},
        {".mkv", {}, "*MKV"},
        {"*", {}, "**"},
        {"*.*", {"\ta\t.mkv", "\tb\t.avi", "\tLISEZMOI\t\t"}, "*.*"},
    };
    for (const TCas& c : cas) {
        moteur.SpeedButton_initialisationClick();
        sorties.memo2.clear();
        reglages.masques = c.masques;
        moteur.SpeedButton1Click();
        ASSERT_EQ(sorties.memo2.size(), c.noms.size()) << c.masques;
        for (std::size_t i = 0; i < c.noms.size(); ++i) {
            EXPECT_NE(sorties.memo2[i].find(c.noms[i]), std::string::npos) << c.masques;
        }
        EXPECT_EQ(sorties.label7, c.label7) << c.masques;
    }
}

TEST_F(Traitement, NomsAvecTabulationsOuFinsDeLigneGardentLesLignesEtColonnes) {
    arbre.fichier("videos/dos\tsier\r\n/a\tb.mkv", 20 << 20);
    arbre.fichier("videos/ligne\nsuite.avi", 20 << 20);
    arbre.fichier("videos/normal.mp4", 20 << 20);
    moteur.SpeedButton1Click();
    ASSERT_EQ(sorties.presse_papiers.size(), 1u);
    const std::string& texte = sorties.presse_papiers[0];
    std::size_t lignes = 0;
    std::size_t debut = 0;
    for (auto fin = texte.find("\r\n"); fin != std::string::npos;
         debut = fin + 2, fin = texte.find("\r\n", debut)) {
        const std::string ligne = texte.substr(debut, fin - debut);
        EXPECT_EQ(ligne.find_first_of("\r\n"), std::string::npos) << ligne;
        EXPECT_EQ(std::count(ligne.begin(), ligne.end(), '\t'), 7) << ligne;
        ++lignes;
    }
    EXPECT_EQ(debut, texte.size());
    EXPECT_EQ(lignes, 3u);
}

TEST_F(Traitement, RienDeListeLaisseLePressePapier) {
    arbre.dossier("videos");
    moteur.SpeedButton1Click();
    EXPECT_TRUE(sorties.presse_papiers.empty());
    EXPECT_EQ(sorties.messages.back(), "   Les 0 résultats sont copiés dans le presse-papier\n\n");
}

TEST_F(Traitement, MessageAvecExclus) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("videos/petit.mkv", 5 << 20);
    reglages.plancher = "0010";
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(),
              "   Les 1 résultats sont copiés dans le presse-papier\n\n"
              "   1 fichier exclu car inférieur en taille à 0010 Mo     \n\n"
              "     ce qui représente 5 Mo");

    TEtatTraitement plusieurs;
    plusieurs.nb_fichiers = 25;
    plusieurs.nb_exclus = 3;
    plusieurs.total_exclus_ko = 12345;
    EXPECT_EQ(message_resultat(plusieurs, "10"),
              "   Les 25 résultats sont copiés dans le presse-papier\n\n"
              "   3 fichiers exclus car inférieurs en taille à 10 Mo     \n\n"
              "     ce qui représente 12 Mo");
}

TEST_F(Traitement, Edit1InvalideFinitLeTraitementEtGardeCeQuiDoitRester) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("videos/b.mkv", 20 << 20);
    reglages.limite = false;
    sorties.memo2 = {"avant"};
    bool change = false;
    sorties.pendant_evenements = [&] {
        if (!change && etat.nb_fichiers == 1) {
            change = true;
            reglages.plancher = "10 ";
        }
    };
    try {
        moteur.SpeedButton1Click();
        FAIL() << "no error raised";
    } catch (const TErreurConversion& erreur) {
        EXPECT_EQ(std::string(erreur.what()) + ".", "'10 ' n'est pas une valeur entière correcte.");
    }
    EXPECT_EQ(sorties.listbox1.size(), 1u);
    EXPECT_EQ(sorties.memo1.size(), 1u);
    EXPECT_EQ(sorties.memo2, (std::vector<std::string>{"avant"}));
    EXPECT_TRUE(sorties.presse_papiers.empty());
    EXPECT_TRUE(sorties.reps_enregistres.empty());
    EXPECT_TRUE(sorties.messages.empty());
    EXPECT_EQ(sorties.label13, "Traitement en cours...");
    EXPECT_EQ(sorties.label7, "*.*");
}

TEST_F(Traitement, ChangementDeDossierPendantLaMarche) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("autres/b.avi", 20 << 20);
    reglages.masques = "*.mkv;*.avi";
    sorties.pendant_evenements = [&] { reglages.rep = arbre.windows("autres"); };
    moteur.SpeedButton1Click();
    // The first walk keeps the folder it started with; the second mask and
    // the stored folder follow the move.
    ASSERT_EQ(sorties.memo2.size(), 2u);
    EXPECT_NE(sorties.memo2[0].find("\ta\t.mkv"), std::string::npos);
    EXPECT_NE(sorties.memo2[1].find("\tb\t.avi"), std::string::npos);
    EXPECT_EQ(sorties.reps_enregistres, (std::vector<std::string>{arbre.windows("autres")}));
    EXPECT_EQ(sorties.listbox1, (std::vector<std::string>{arbre.windows("videos")}));
}

TEST_F(Traitement, CopieDeMemo2) {
    moteur.Copierdanslepressepaier1Click();
    EXPECT_TRUE(sorties.presse_papiers.empty());
    sorties.memo2 = {"1\ta", "edite"};
    moteur.Copierdanslepressepaier1Click();
    EXPECT_EQ(sorties.presse_papiers.back(), "1\ta\r\nedite\r\n");
    // Memo2 as the user left it: an edited name that a spreadsheet would read
    // as a number is protected in the text and linked in the HTML.
    sorties.memo2 = {"1\tC\t:\\\tvideos\t007\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)"};
    moteur.Copierdanslepressepaier1Click();
    EXPECT_EQ(
        sorties.presse_papiers.back(),
        "1\tC\t:\\\tvideos\t=\"007\"\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)\r\n");
    ASSERT_EQ(sorties.presse_papiers_html.size(), sorties.presse_papiers.size());
    EXPECT_NE(sorties.presse_papiers_html.back().find(
                  "<a href=\"file:///videos/007.mkv\">C:\\videos\\007.mkv</a>"),
              std::string::npos);
}

TEST_F(Traitement, Reinitialisation) {
    sorties.memo1 = {"x"};
    sorties.memo2 = {"Liste triée et numérotée copiée dans le presse-papier"};
    sorties.listbox1 = {"C:\\x"};
    etat.nb_fichiers = 5;
    etat.nb_entrees = 40;
    etat.nb_exclus = 2;
    etat.total_liste_ko = 1500000;
    etat.arret_demande = true;
    moteur.SpeedButton_initialisationClick();
    EXPECT_TRUE(sorties.memo1.empty());
    EXPECT_TRUE(sorties.memo2.empty());
    EXPECT_TRUE(sorties.listbox1.empty());
    EXPECT_EQ(etat.nb_fichiers, 0);
    EXPECT_EQ(etat.nb_entrees, 0);
    EXPECT_EQ(etat.nb_exclus, 2);
    EXPECT_TRUE(etat.arret_demande);
    EXPECT_EQ(sorties.label13, "0");
    EXPECT_EQ(sorties.label28, "0 fichiers  1.5 Go");
}

} // namespace
