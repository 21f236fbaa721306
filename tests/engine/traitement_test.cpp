#include "arbre.h"
#include "engine/TMoteur.h"
#include "engine/presse_papier.h"
#include "faux.h"
#include "platform/texte/entier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class Traitement : public ::testing::Test {
protected:
    Traitement() {
        reglages.rep = arbre.windows("videos");
        reglages.label1 = reglages.rep;
        sorties.reglages = &reglages;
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
    // The exact bytes of each line of Memo2, by its number; the folder's 0.
    EXPECT_EQ(etat.octets_memo2, (std::vector<std::uint64_t>{0, 26214400, 1572864000}));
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
    EXPECT_EQ(etat.octets_memo2, (std::vector<std::uint64_t>{2048000000, 1024000000, 1024000000}));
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
    // No folder of that name on disk: the texts are compared.
    reglages.rep = arbre.windows("VIDEOS");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(), "le répertoire " + reglages.rep + "  a déjà été traité  ");
    EXPECT_FALSE(etat.arret_demande);
    EXPECT_EQ(sorties.listbox1.size(), 1u);
    EXPECT_EQ(sorties.presse_papiers.size(), presse_papiers);

    moteur.SpeedButton_initialisationClick();
    reglages.rep = arbre.windows("videos");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(), "   Les 1 résultats sont copiés dans le presse-papier\n\n");
}

// After a change of drive or "Bureau" the caption may still show the folder
// before it: the run takes the folder list's folder for its check, its record
// and its walk alike.
TEST_F(Traitement, LeDossierVerifieEnregistreEtParcouruEstUnSeul) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("autres/b.mkv", 20 << 20);
    moteur.SpeedButton1Click();

    reglages.rep = arbre.windows("autres"); // the caption still shows videos
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.listbox1,
              (std::vector<std::string>{arbre.windows("videos"), arbre.windows("autres")}));
    ASSERT_EQ(sorties.memo2.size(), 2u);
    EXPECT_NE(sorties.memo2[1].find("\tb\t.mkv"), std::string::npos);
    EXPECT_EQ(sorties.reps_enregistres.back(), arbre.windows("autres"));

    reglages.rep = arbre.windows("videos");
    reglages.label1 = arbre.windows("nouveau"); // a caption left behind
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(),
              "le répertoire " + arbre.windows("videos") + "  a déjà été traité  ");
    EXPECT_EQ(sorties.listbox1.size(), 2u);
    EXPECT_EQ(sorties.memo2.size(), 2u);
}

// Two texts that reach folders on disk are compared as folders: names that
// differ by case alone are two folders here, a link and its target are one.
// A folder that no longer exists is compared by its text.
TEST_F(Traitement, MemeDossierSurLeDisque) {
    arbre.fichier("videos/films/a.mkv", 20 << 20);
    arbre.fichier("videos/Films/b.mkv", 20 << 20);
    arbre.fichier("videos/parti/c.mkv", 20 << 20);
    arbre.fichier("videos/PARTI2/d.mkv", 20 << 20);
    std::filesystem::create_directory_symlink(arbre.racine / "videos/films", arbre.racine / "lien");
    struct TCas {
        std::string rep;
        bool refuse;
    };
    const TCas cas[] = {
        {"videos/films", false}, {"videos/Films", false}, {"lien", true},
        {"videos/FILMS", true},  {"videos/parti", false}, {"videos/PARTI", true},
    };
    for (const TCas& c : cas) {
        if (c.rep == "videos/PARTI") {
            std::filesystem::remove_all(arbre.racine / "videos/parti");
            std::filesystem::rename(arbre.racine / "videos/PARTI2", arbre.racine / "videos/PARTI");
        }
        const auto traites = sorties.listbox1.size();
        reglages.rep = arbre.windows(c.rep);
        moteur.SpeedButton1Click();
        EXPECT_EQ(sorties.listbox1.size(), traites + (c.refuse ? 0 : 1)) << c.rep;
        EXPECT_EQ(sorties.messages.back() ==
                      "le répertoire " + arbre.windows(c.rep) + "  a déjà été traité  ",
                  c.refuse)
            << c.rep;
    }
}

// A folder that could not be examined when it was processed is compared
// again by what it reaches now: once it exists, a link to it is the same
// folder. And after a reset nothing is processed any more.
TEST_F(Traitement, DossierTraiteSansIdentitePuisAtteintParUnLien) {
    reglages.rep = arbre.windows("videos/tard");
    moteur.SpeedButton1Click();
    ASSERT_EQ(sorties.listbox1.size(), 1u);
    arbre.fichier("videos/tard/a.mkv", 20 << 20);
    std::filesystem::create_directory_symlink(arbre.racine / "videos/tard", arbre.racine / "lien");
    reglages.rep = arbre.windows("lien");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(),
              "le répertoire " + arbre.windows("lien") + "  a déjà été traité  ");
    EXPECT_EQ(sorties.listbox1.size(), 1u);

    // After the reset, a text that reaches no folder is processed; then the
    // folder whose text differs from it by case alone is refused, compared
    // by the text since the other cannot be examined.
    moteur.SpeedButton_initialisationClick();
    reglages.rep = arbre.windows("videos/TARD");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.listbox1, (std::vector<std::string>{arbre.windows("videos/TARD")}));
    reglages.rep = arbre.windows("videos/tard");
    moteur.SpeedButton1Click();
    EXPECT_EQ(sorties.messages.back(),
              "le répertoire " + arbre.windows("videos/tard") + "  a déjà été traité  ");
    EXPECT_EQ(sorties.listbox1.size(), 1u);
}

// nb_exclus and total_exclus_ko cover the run in hand only: each run that
// passes the check starts them again from 0.
TEST_F(Traitement, ExclusComptesRunParRun) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    arbre.fichier("videos/p1.mkv", 5 << 20);
    arbre.fichier("videos/p2.mkv", 4 << 20);
    arbre.fichier("autres/b.mkv", 20 << 20);
    arbre.fichier("autres/q.mkv", 3 << 20);
    arbre.fichier("grands/c.mkv", 20 << 20);
    const std::pair<std::string, std::string> cas[] = {
        {"videos", "   Les 1 résultats sont copiés dans le presse-papier\n\n"
                   "   2 fichiers exclus car inférieurs en taille à 10 Mo     \n\n"
                   "     ce qui représente 9 Mo"},
        {"autres", "   Les 2 résultats sont copiés dans le presse-papier\n\n"
                   "   1 fichier exclu car inférieur en taille à 10 Mo     \n\n"
                   "     ce qui représente 3 Mo"},
        {"grands", "   Les 3 résultats sont copiés dans le presse-papier\n\n"},
    };
    for (const auto& [rep, message] : cas) {
        reglages.rep = arbre.windows(rep);
        moteur.SpeedButton1Click();
        EXPECT_EQ(sorties.messages.back(), message) << rep;
    }
    EXPECT_EQ(etat.nb_exclus, 0);
    EXPECT_EQ(etat.total_exclus_ko, 0u);
}

// The sort of a run, with lines of an earlier run still in Memo1: the key
// 1-100 (followed by its TAB or "_rep") before 1-1000, before 1-101; the
// hyphen passed over, so that 10-200 comes between 1-020 and 1-021.
TEST_F(Traitement, TriDesClesDansUnTraitement) {
    arbre.dossier("videos/cent");
    reglages.genre = 1;
    reglages.limite = false;
    reglages.recursif = 0;
    etat.nb_fichiers = 99;
    sorties.memo1 = {
        "1-1000\t|E\t:\\\tx\tmille\t.mkv\t1 Mo",  "1-101\t|E\t:\\\tx\tcent_un\t.mkv\t1 Mo",
        "10-200\t|E\t:\\x\\\ty\tdix\t.mkv\t1 Mo", "1-021\t|E\t:\\\tx\tvingt_et_un\t.mkv\t1 Mo",
        "1-020\t|E\t:\\\tx\tvingt\t.mkv\t1 Mo",
    };
    moteur.SpeedButton1Click();
    const std::vector<std::string> noms = {"vingt", "dix",   "vingt_et_un",
                                           "cent",  "mille", "cent_un"};
    ASSERT_EQ(sorties.memo2.size(), noms.size());
    for (std::size_t i = 0; i < noms.size(); ++i) {
        EXPECT_NE(sorties.memo2[i].find("\t" + noms[i] + "\t"), std::string::npos)
            << i << ": " << sorties.memo2[i];
        EXPECT_EQ(sorties.memo2[i].substr(0, 2), std::to_string(i + 1) + "\t");
    }
}

// A numbered line keeps the whole text after the marker, however long: the
// end of the name and the size text are not lost.
TEST_F(Traitement, LigneDePlusDe255CaracteresGardeeEntiere) {
    const std::string nom(250, 'n');
    arbre.fichier("videos/" + nom + ".mkv", 20 << 20);
    moteur.SpeedButton1Click();
    ASSERT_EQ(sorties.memo2.size(), 1u);
    const std::string attendu = "1\t" + colonnes_de("videos") + "\t" + nom +
                                "\t.mkv\t20 Mo\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";
    EXPECT_GT(attendu.size(), 255u + 2 + 38);
    EXPECT_EQ(sorties.memo2[0], attendu);
    EXPECT_EQ(sorties.presse_papiers.back(), attendu + "\r\n");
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
    EXPECT_EQ(etat.total_liste_ko, 4u * 20480);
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

TEST(MessageResultat, DossiersIllisiblesNommesApresLeReste) {
    struct TCas {
        int exclus;
        std::vector<std::string> illisibles;
        std::string attendu;
    };
    const std::string debut = "   Les 7 résultats sont copiés dans le presse-papier\n\n";
    const std::string exclus = "   1 fichier exclu car inférieur en taille à 10 Mo     \n\n"
                               "     ce qui représente 0 Mo";
    const std::vector<TCas> cas = {
        {0, {}, debut},
        {0, {"E:\\films\\a"}, debut + "   1 dossier n'a pas pu être lu : E:\\films\\a"},
        {0,
         {"E:\\films\\a", "E:\\films\\b", "E:\\z"},
         debut + "   3 dossiers n'ont pas pu être lus, le premier : E:\\films\\a"},
        {1, {"E:"}, debut + exclus + "\n\n   1 dossier n'a pas pu être lu : E:"},
    };
    for (const TCas& c : cas) {
        TEtatTraitement etat;
        etat.nb_fichiers = 7;
        etat.nb_exclus = c.exclus;
        etat.dossiers_illisibles = c.illisibles;
        EXPECT_EQ(message_resultat(etat, "10"), c.attendu);
    }
}

TEST_F(Traitement, DossiersIllisiblesRemisAZeroParChaqueTraitement) {
    arbre.fichier("videos/a.mkv", 20 << 20);
    etat.dossiers_illisibles = {"E:\\avant"};
    moteur.SpeedButton1Click();
    EXPECT_TRUE(etat.dossiers_illisibles.empty());
    EXPECT_EQ(sorties.messages.back(), "   Les 1 résultats sont copiés dans le presse-papier\n\n");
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

// The links of an HTML form and of a Gnumeric form, in row order.
std::vector<std::string> liens(const std::string& forme, const std::string& avant) {
    std::vector<std::string> resultat;
    for (auto debut = forme.find(avant); debut != std::string::npos;
         debut = forme.find(avant, debut + 1)) {
        const auto cible = debut + avant.size();
        resultat.push_back(forme.substr(cible, forme.find('"', cible) - cible));
    }
    return resultat;
}

TEST_F(Traitement, LesNomsAvecTabulationRetourOuSautDeLigneGardentLeurLien) {
    // Twins that the list shows alike, and a folder whose name holds a TAB.
    arbre.fichier("videos/a\tb.mkv");
    arbre.fichier("videos/a\nb.mkv");
    arbre.fichier("videos/c\rd.mkv");
    arbre.fichier("videos/d\te/f.mkv");
    reglages.limite = false;
    reglages.masques = "*.mkv";
    moteur.SpeedButton1Click();
    const std::string u_fffd = "\xEF\xBF\xBD";
    ASSERT_EQ(sorties.memo2.size(), 4u);
    EXPECT_NE(sorties.memo2[0].find("\ta" + u_fffd + "b\t.mkv\t"), std::string::npos);
    EXPECT_NE(sorties.memo2[1].find("\ta" + u_fffd + "b\t.mkv\t"), std::string::npos);
    EXPECT_NE(sorties.memo2[2].find("\tc" + u_fffd + "d\t.mkv\t"), std::string::npos);
    EXPECT_NE(sorties.memo2[3].find("\td" + u_fffd + "e\tf\t.mkv\t"), std::string::npos);

    // Each link names its own file, the twins in the order of the walk.
    const std::string dossier = url_fichier((arbre.racine / "videos").string());
    const std::vector<std::string> attendus = {dossier + "/a%09b.mkv", dossier + "/a%0Ab.mkv",
                                               dossier + "/c%0Dd.mkv", dossier + "/d%09e/f.mkv"};
    ASSERT_EQ(sorties.presse_papiers_html.size(), 1u);
    EXPECT_EQ(liens(sorties.presse_papiers_html[0], "<a href=\""), attendus);
    EXPECT_EQ(liens(sorties.presse_papiers_gnumeric[0], "target=\""), attendus);

    // Copied again as it is, the same links; a line edited since links to
    // what its cells join.
    sorties.memo2[1] += " ";
    moteur.Copierdanslepressepaier1Click();
    std::vector<std::string> apres = attendus;
    apres[1] = dossier + "/a%EF%BF%BDb.mkv";
    EXPECT_EQ(liens(sorties.presse_papiers_html[1], "<a href=\""), apres);

    // After a reset, nothing of the former list remains.
    const std::vector<std::string> anciennes = sorties.memo2;
    moteur.SpeedButton_initialisationClick();
    sorties.memo2 = {anciennes[0]};
    moteur.Copierdanslepressepaier1Click();
    EXPECT_EQ(liens(sorties.presse_papiers_html.back(), "<a href=\""),
              (std::vector<std::string>{dossier + "/a%EF%BF%BDb.mkv"}));
}

// Files as large as a file can be (2^63 - 1 bytes, sparse on tmpfs, which
// allows them): each line shows its size, and the total of the 1050 lines
// listed, more than a signed 64-bit number of kibibytes holds, reads as it
// is.
TEST(TraitementTaillesExtremes, FichiersDe2Puissance63Octets) {
    // /dev/shm is a tmpfs on every Debian machine; the root's file system
    // may refuse such sizes.
    TArbre arbre("tailles", "/dev/shm");
    for (int i = 0; i < 1100; ++i) {
        arbre.fichier("videos/" + std::to_string(10000 + i) + ".mkv", 9223372036854775807ull);
    }
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
    reglages.rep = arbre.windows("videos");
    reglages.label1 = reglages.rep;
    sorties.reglages = &reglages;
    reglages.limite = false;
    moteur.SpeedButton1Click();

    ASSERT_EQ(sorties.memo2.size(), 1050u);
    // Keys of four digits too: every line has its bytes.
    EXPECT_EQ(etat.octets_memo2, std::vector<std::uint64_t>(1050, 9223372036854775807ull));
    for (const std::string& ligne : sorties.memo2) {
        ASSERT_NE(ligne.find("\t.mkv\t9007199254.7 Go\t"), std::string::npos) << ligne;
    }
    EXPECT_EQ(etat.total_liste_ko, 9457559217478040550ull);
    EXPECT_EQ(sorties.label28, "1050 fichiers  9457559217478.0 Go");
    for (const std::string& texte : sorties.labels28) {
        EXPECT_EQ(texte.find('-'), std::string::npos) << texte;
    }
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
    etat.octets_memo1 = {1, 2};
    etat.octets_memo2 = {2, 1};
    moteur.SpeedButton_initialisationClick();
    EXPECT_TRUE(etat.octets_memo1.empty());
    EXPECT_TRUE(etat.octets_memo2.empty());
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
