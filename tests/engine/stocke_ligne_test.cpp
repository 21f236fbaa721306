#include "engine/TMoteur.h"
#include "faux.h"
#include "platform/texte/entier.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Runs a test under a numeric locale and puts the C locale back.
class TLocale {
public:
    explicit TLocale(const char* nom) : ok(std::setlocale(LC_NUMERIC, nom) != nullptr) {}
    ~TLocale() { std::setlocale(LC_NUMERIC, "C"); }
    const bool ok;
};

class StockeLigne : public ::testing::Test {
protected:
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(StockeLigne, ExemplesDeTravail) {
    TLocale francais("fr_FR.UTF-8");
    ASSERT_TRUE(francais.ok) << "the French locale must be installed";

    etat.nb_fichiers = 6;
    moteur.stocke_ligne("E:\\videos\\films", {"movie.mkv", attr_archive, 1572864000, {}}, 2);
    reglages.limite = false;
    etat.nb_fichiers = 11;
    moteur.stocke_ligne("E:\\videos", {"films", attr_repertoire, 0, {}}, 1);
    moteur.stocke_ligne("E:", {"clip.avi", attr_archive, 700000000, {}}, 1);

    ASSERT_EQ(sorties.memo1.size(), 3u);
    EXPECT_EQ(sorties.memo1[0], "2-007\t|E\t:\\videos\\\tfilms\tmovie\t.mkv\t1,5 Go");
    EXPECT_EQ(sorties.memo1[1], "1-012_rep\t|E\t:\\\tvideos\tfilms\t\t0 Ko");
    EXPECT_EQ(sorties.memo1[2], "1-013\t|E\t:\t\tclip\t.avi\t684 Mo");
}

// Columns B to F of a folder text and a name that hold colons: a colon is a
// byte of a name here, so the parent path and the folder split at the last
// backslash, or at the drive's own colon at a drive root. Joined as B, C, D,
// a backslash, E and F they still give the entry's path.
TEST_F(StockeLigne, DeuxPointsDansLesNoms) {
    reglages.limite = false;
    struct TCas {
        std::string dossier;
        std::string nom;
        std::string colonnes_b_a_f;
    };
    const TCas cas[] = {
        {"E:\\videos\\Mission: Impossible", "film.mkv",
         "E\t:\\videos\\\tMission: Impossible\tfilm\t.mkv"},
        {"C:\\run\\user\\1000\\gvfs\\smb-share:server=127.0.0.1,share=films", "clip.avi",
         "C\t:\\run\\user\\1000\\gvfs\\\tsmb-share:server=127.0.0.1,share=films\tclip\t.avi"},
        {"E:\\a:b:c", "x.mkv", "E\t:\\\ta:b:c\tx\t.mkv"},
        {"E:\\films", "a:b:c", "E\t:\\\tfilms\ta:b:c\t"},
        {"a:b:c", "x.mkv", "a\t:\tb:c\tx\t.mkv"},
        {"E:", "film:1.mkv", "E\t:\t\tfilm:1\t.mkv"},
        {"E:", "film.mkv:1", "E\t:\t\tfilm\t.mkv:1"},
        {"E:\\films", "film:1.mkv", "E\t:\\\tfilms\tfilm:1\t.mkv"},
        // No colon but the drive's: the design's split.
        {"E:\\videos\\films", "movie.mkv", "E\t:\\videos\\\tfilms\tmovie\t.mkv"},
        {"E:\\videos", "films", "E\t:\\\tvideos\tfilms\t"},
        {"E:", "clip.avi", "E\t:\t\tclip\t.avi"},
    };
    for (const TCas& c : cas) {
        sorties.memo1.clear();
        moteur.stocke_ligne(c.dossier, {c.nom, attr_archive, 0, {}}, 1);
        ASSERT_EQ(sorties.memo1.size(), 1u) << c.dossier;
        const std::string& ligne = sorties.memo1[0];
        const auto debut = ligne.find('|') + 1;
        const auto fin = ligne.rfind('\t');
        EXPECT_EQ(ligne.substr(debut, fin - debut), c.colonnes_b_a_f) << c.dossier << " " << c.nom;
    }
}

TEST_F(StockeLigne, TexteDeTailleAuxFrontieres) {
    const std::pair<std::uint64_t, std::string> cas[] = {
        {0, "0 Ko"},
        {999, "0 Ko"},
        {1023999, "1023 Ko"},
        {1024000, "1 Mo"},
        {1535999, "1 Mo"},
        {1536000, "2 Mo"},
        {1023488000, "1000 Mo"},
        {1024000000, "1.0 Go"},
        {1572864000, "1.5 Go"},
        {5368709120ull, "5.2 Go"},
        {1024ull * 1049999, "1.0 Go"},
        {1024ull * 1050000, "1.1 Go"},
        {18446744073709551615ull, "18014398509.5 Go"},
    };
    for (const auto& [octets, texte] : cas) {
        EXPECT_EQ(texte_taille(octets), texte) << octets;
    }
    TLocale francais("fr_FR.UTF-8");
    ASSERT_TRUE(francais.ok);
    EXPECT_EQ(texte_taille(1572864000), "1,5 Go");
    EXPECT_EQ(texte_go(0), "0,0");
}

// The total's text at the edges: halves rounded up, and the largest totals
// (a list of files as large as 2^63 - 1 bytes) read as they are, never
// negative nor wrapped.
TEST(TexteGo, AuxFrontieres) {
    const std::pair<std::uint64_t, std::string> cas[] = {
        {0, "0.0"},
        {49999, "0.0"},
        {50000, "0.1"},
        {149999, "0.1"},
        {150000, "0.2"},
        {9007199254740991ull, "9007199254.7"},
        {9223372036854775807ull, "9223372036854.8"},
        {9457559217478040550ull, "9457559217478.0"},
        {18446744073709551615ull, "18446744073709.6"},
    };
    for (const auto& [ko, texte] : cas) {
        EXPECT_EQ(texte_go(ko), texte) << ko;
    }
}

// A total that would pass the largest 64-bit number stays there: the
// caption and the message never show a wrapped sum.
TEST_F(StockeLigne, TotauxSaturent) {
    reglages.limite = false;
    etat.total_liste_ko = 18446744073709551615ull - 10;
    moteur.stocke_ligne("C:\\x", {"a.mkv", attr_archive, 9223372036854775807ull, {}}, 1);
    EXPECT_EQ(etat.total_liste_ko, 18446744073709551615ull);
    moteur.affiche_total();
    EXPECT_EQ(sorties.label28, "1 fichiers  18446744073709.6 Go");

    reglages.limite = true;
    reglages.plancher = "2147483647";
    etat.total_exclus_ko = 18446744073709551615ull - 10;
    moteur.stocke_ligne("C:\\x", {"b.mkv", attr_archive, 1024ull * 1000000, {}}, 1);
    EXPECT_EQ(etat.total_exclus_ko, 18446744073709551615ull);
    EXPECT_EQ(message_resultat(etat, "2147483647"),
              "   Les 1 résultats sont copiés dans le presse-papier\n\n"
              "   1 fichier exclu car inférieur en taille à 2147483647 Mo     \n\n"
              "     ce qui représente 18446744073709551 Mo");
}

// A separator of several bytes is written whole: U+066B, the Arabic decimal
// separator of ps_AF, is the two bytes D9 AB.
TEST(TexteTaille, SeparateurDePlusieursOctets) {
    TLocale pachto("ps_AF.UTF-8");
    ASSERT_TRUE(pachto.ok) << "the ps_AF.UTF-8 locale must be installed (scripts/prepare)";
    EXPECT_EQ(texte_taille(1572864000), "1\xD9\xAB"
                                        "5 Go");
    EXPECT_EQ(texte_go(0), "0\xD9\xAB"
                           "0");
}

TEST_F(StockeLigne, NumerosDeCle) {
    reglages.limite = false;
    const std::pair<int, std::string> cas[] = {
        {0, "1-001\t"}, {9, "1-010\t"}, {99, "1-100\t"}, {999, "1-1000\t"}};
    for (const auto& [avant, cle] : cas) {
        etat.nb_fichiers = avant;
        moteur.stocke_ligne("C:\\x", {"a", attr_archive, 1, {}}, 1);
        EXPECT_EQ(sorties.memo1.back().substr(0, cle.size()), cle);
    }
}

TEST_F(StockeLigne, PlancherDeTaille) {
    // "10" excludes up to 10000 KiB and lists from 10001 KiB on.
    moteur.stocke_ligne("C:\\x", {"a.mkv", attr_archive, 10241023, {}}, 1);
    EXPECT_EQ(etat.nb_exclus, 1);
    EXPECT_EQ(etat.total_exclus_ko, 10000u);
    EXPECT_TRUE(sorties.memo1.empty());
    EXPECT_TRUE(sorties.labels28.empty());

    moteur.stocke_ligne("C:\\x", {"b.mkv", attr_archive, 10241024, {}}, 1);
    EXPECT_EQ(etat.nb_fichiers, 1);
    EXPECT_EQ(etat.total_liste_ko, 10001u);
    ASSERT_EQ(sorties.memo1.size(), 1u);

    // A folder is 0 KiB: excluded by any floor of 0 or more.
    reglages.plancher = "0";
    moteur.stocke_ligne("C:\\x", {"d", attr_repertoire, 0, {}}, 1);
    EXPECT_EQ(etat.nb_exclus, 2);

    // A negative floor excludes nothing.
    reglages.plancher = "-1";
    moteur.stocke_ligne("C:\\x", {"d", attr_repertoire, 0, {}}, 1);
    EXPECT_EQ(etat.nb_fichiers, 2);

    // A floor beyond 2147483 Mo is computed in 64 bits and does not wrap.
    reglages.plancher = "2147483647";
    moteur.stocke_ligne("C:\\x", {"e.mkv", attr_archive, 5368709120ull, {}}, 1);
    EXPECT_EQ(etat.nb_fichiers, 2);
    EXPECT_EQ(etat.nb_exclus, 3);
}

TEST_F(StockeLigne, CaptionMontreLeNouveauCompteAvecLeTotalPrecedent) {
    moteur.stocke_ligne("C:\\x", {"a.mkv", attr_archive, 2048000000, {}}, 1);
    moteur.stocke_ligne("C:\\x", {"b.mkv", attr_archive, 1024000000, {}}, 1);
    ASSERT_EQ(sorties.labels28.size(), 2u);
    EXPECT_EQ(sorties.labels28[0], "1 fichiers  0.0 Go");
    EXPECT_EQ(sorties.labels28[1], "2 fichiers  2.0 Go");
    moteur.affiche_total();
    EXPECT_EQ(sorties.label28, "2 fichiers  3.0 Go");
}

TEST_F(StockeLigne, ColonnesDesNomsEtDossiers) {
    reglages.limite = false;
    moteur.stocke_ligne("E:\\Series.2020", {"Saison 1", attr_repertoire, 0, {}}, 1);
    moteur.stocke_ligne("E:\\x", {".nfo", attr_archive, 0, {}}, 1);
    moteur.stocke_ligne("E:\\x", {"sans", attr_archive, 0, {}}, 1);
    EXPECT_EQ(sorties.memo1[0], "1-001_rep\t|E\t:\\\tSeries.2020\tSaison 1\t\t0 Ko");
    EXPECT_EQ(sorties.memo1[1], "1-002\t|E\t:\\\tx\t\t.nfo\t0 Ko");
    EXPECT_EQ(sorties.memo1[2], "1-003\t|E\t:\\\tx\tsans\t\t0 Ko");
}

TEST_F(StockeLigne, TabulationsEtFinsDeLigneDansUnNomNeCassentPasLesColonnes) {
    reglages.limite = false;
    moteur.stocke_ligne("C:\\a\tb", {"x\ty\r\nz.mkv", attr_archive, 0, {}}, 1);
    const std::string ligne = sorties.memo1.at(0);
    EXPECT_EQ(ligne, "1-001\t|C\t:\\\ta\xEF\xBF\xBD"
                     "b\tx\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBDz\t.mkv\t0 Ko");
    EXPECT_EQ(ligne.find_first_of("\r\n"), std::string::npos);
}

TEST_F(StockeLigne, Edit1InvalideLeveLErreurMemeSansPlancher) {
    reglages.limite = false;
    reglages.plancher = "10 ";
    try {
        moteur.stocke_ligne("C:\\x", {"a.mkv", attr_archive, 1, {}}, 1);
        FAIL() << "no error raised";
    } catch (const TErreurConversion& erreur) {
        EXPECT_STREQ(erreur.what(), "'10 ' n'est pas une valeur entière correcte");
    }
    EXPECT_EQ(etat.nb_fichiers, 0);
    EXPECT_EQ(etat.nb_exclus, 0);
    EXPECT_TRUE(sorties.memo1.empty());
}

} // namespace
