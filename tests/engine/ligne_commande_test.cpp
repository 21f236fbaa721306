// The arguments of `korvex --catalogue`: what each option sets, and the
// message of every argument that cannot be run.
#include "engine/ligne_commande.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TArguments = std::vector<std::string>;

// demande_catalogue is true only for a bare "--catalogue" placed before any "--". An option with
// its value, such as "--masques *.mkv", may come first; "--catalogue=oui" does not count.
TEST(LigneCommande, SeulCatalogueAvantLesDossiersDemandeLaLigneDeCommande) {
    EXPECT_TRUE(demande_catalogue({"--catalogue", "/srv"}));
    EXPECT_TRUE(demande_catalogue({"--masques", "*.mkv", "--catalogue", "/srv"}));
    EXPECT_FALSE(demande_catalogue({}));
    EXPECT_FALSE(demande_catalogue({"/srv"}));
    // Once "--" is seen, a later "--catalogue" is no longer read as an option.
    EXPECT_FALSE(demande_catalogue({"--", "--catalogue"}));
    EXPECT_FALSE(demande_catalogue({"--catalogue=oui"}));
}

// The help and the version are answered with or without --catalogue.
TEST(LigneCommande, AideEtVersionSeDemandentAvecOuSansCatalogue) {
    // The help answers to three spellings. These and "--version" are found even after a folder
    // given to --catalogue, but never after "--".
    EXPECT_TRUE(demande_information({"--aide"}));
    EXPECT_TRUE(demande_information({"--help"}));
    EXPECT_TRUE(demande_information({"-h"}));
    EXPECT_TRUE(demande_information({"--version"}));
    EXPECT_TRUE(demande_information({"--catalogue", "/srv", "--version"}));
    EXPECT_FALSE(demande_information({}));
    EXPECT_FALSE(demande_information({"/srv"}));
    EXPECT_FALSE(demande_information({"--", "--help"}));
    EXPECT_FALSE(demande_information({"--catalogue", "/srv"}));

    // lit_ligne_commande sets only the flag that was asked for, so "--version" leaves aide false.
    const TLigneCommande version = lit_ligne_commande({"--version"});
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.aide);
    EXPECT_TRUE(lit_ligne_commande({"--aide"}).aide);
    EXPECT_EQ(texte_version(), "korvex 2.4\n");
}

// With no options, each setting takes the value checked below. The help text test at the end
// checks that the help repeats *.*, 10 and VTS_01_1.VOB, so a changed default must change there
// too.
TEST(LigneCommande, SansOptionLesReglagesSontCeuxDeLaFenetreAuDemarrage) {
    const TLigneCommande c = lit_ligne_commande({"--catalogue", "/srv/videos"});
    EXPECT_EQ(c.dossiers, TArguments{"/srv/videos"});
    EXPECT_EQ(c.reglages.masques, "*.*");
    // 0 here is what "--liste fichiers" gives, and 1 for sous_rep_recursif is what
    // "--sous-repertoires=tous" gives, as the next test shows.
    EXPECT_EQ(c.reglages.que_fic_ou_non, 0);
    EXPECT_EQ(c.reglages.sous_rep_recursif, 1);
    EXPECT_TRUE(c.reglages.fichier_autorise);
    EXPECT_EQ(c.reglages.fichiers_acceptes, "VTS_01_1.VOB");
    EXPECT_TRUE(c.reglages.extension_exclue);
    EXPECT_EQ(c.reglages.extensions_exclues,
              "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip,exe");
    EXPECT_TRUE(c.reglages.taille_limite_inf);
    EXPECT_EQ(c.reglages.taille_limite, "10");
    // "-" is the default output, and it is the one value other than a file name that --sortie
    // accepts.
    EXPECT_EQ(c.sortie, "-");
    EXPECT_FALSE(c.sans_limite);
    EXPECT_FALSE(c.aide);
    EXPECT_FALSE(c.version);
}

// An option takes its value either as the next argument or after "=". Folders may sit between
// options, and anything after "--" is a folder, even "--c".
TEST(LigneCommande, ChaqueOptionFixeSonReglage) {
    const TLigneCommande c = lit_ligne_commande(
        {"--catalogue", "--masques", "*.mkv; *.avi", "--liste=fichiers-et-repertoires",
         "--sous-repertoires", "aucun", "--taille-min", " $1F", "--extensions-exclues", "txt,nfo",
         "--fichiers-acceptes=VIDEO_TS.VOB", "--sortie", "nuit.tsv", "--sans-limite", "/a", "C:\\b",
         "--", "--c"});
    // Folders keep the order they were given in, whatever their form.
    EXPECT_EQ(c.dossiers, (TArguments{"/a", "C:\\b", "--c"}));
    EXPECT_EQ(c.reglages.masques, "*.mkv; *.avi");
    // "fichiers-et-repertoires" maps to 1, "repertoires" to 2 and "fichiers" to 0. For
    // --sous-repertoires, "aucun" gives 0 and "tous" gives 1.
    EXPECT_EQ(c.reglages.que_fic_ou_non, 1);
    EXPECT_EQ(c.reglages.sous_rep_recursif, 0);
    // Giving --taille-min turns the floor on. " $1F", with a leading space, is accepted, while "10
    // " with a trailing space is refused in the error cases.
    EXPECT_TRUE(c.reglages.taille_limite_inf);
    // The text as typed: the result message repeats it.
    EXPECT_EQ(c.reglages.taille_limite, " $1F");
    EXPECT_TRUE(c.reglages.extension_exclue);
    EXPECT_EQ(c.reglages.extensions_exclues, "txt,nfo");
    EXPECT_TRUE(c.reglages.fichier_autorise);
    EXPECT_EQ(c.reglages.fichiers_acceptes, "VIDEO_TS.VOB");
    EXPECT_EQ(c.sortie, "nuit.tsv");
    EXPECT_TRUE(c.sans_limite);

    // Each "--sans-" form turns its filter off, and "--sortie=-" gives back the default output.
    const TLigneCommande d = lit_ligne_commande(
        {"--catalogue", "--liste", "repertoires", "--sous-repertoires=tous", "--sans-taille-min",
         "--sans-extensions-exclues", "--sans-fichiers-acceptes", "--sortie=-", "/a"});
    EXPECT_EQ(d.reglages.que_fic_ou_non, 2);
    EXPECT_EQ(d.reglages.sous_rep_recursif, 1);
    EXPECT_FALSE(d.reglages.taille_limite_inf);
    EXPECT_FALSE(d.reglages.extension_exclue);
    EXPECT_FALSE(d.reglages.fichier_autorise);
    EXPECT_EQ(d.sortie, "-");

    EXPECT_EQ(
        lit_ligne_commande({"--catalogue", "--liste", "fichiers", "/a"}).reglages.que_fic_ou_non,
        0);
    // --aide is read whether it comes after or before --catalogue.
    EXPECT_TRUE(lit_ligne_commande({"--catalogue", "--aide"}).aide);
    EXPECT_TRUE(lit_ligne_commande({"--help", "--catalogue"}).aide);
}

// Describes one refused command line: nom names the generated test, arguments are what gets
// parsed, and message is the exact what() text of the TErreurUsage expected.
struct TCasUsage {
    const char* nom;
    TArguments arguments;
    const char* message;
};

class ErreurUsage : public ::testing::TestWithParam<TCasUsage> {};

// The parse must throw TErreurUsage. Returning normally fails the case, and an exception of any
// other type escapes the catch and fails it too.
TEST_P(ErreurUsage, NommeLArgumentFautif) {
    try {
        lit_ligne_commande(GetParam().arguments);
        FAIL() << "accepted";
    } catch (const TErreurUsage& erreur) {
        EXPECT_EQ(std::string(erreur.what()), GetParam().message);
    }
}

// The final lambda makes each case's nom its test name, so every nom must be unique and made only
// of letters, digits and underscores. "2147483648" is one more than the largest signed 32-bit
// value, so the floor must fit in 32 bits. An empty value is refused just like a bad one, and the
// message quotes the value between apostrophes exactly as typed.
INSTANTIATE_TEST_SUITE_P(
    LigneCommande, ErreurUsage,
    ::testing::Values(
        TCasUsage{"sans_dossier", {"--catalogue"}, "--catalogue attend au moins un dossier"},
        TCasUsage{
            "option_inconnue", {"--catalogue", "--recursif", "/a"}, "option inconnue : --recursif"},
        TCasUsage{"option_courte_inconnue", {"--catalogue", "-r", "/a"}, "option inconnue : -r"},
        TCasUsage{"masques_sans_valeur",
                  {"--catalogue", "/a", "--masques"},
                  "l'option --masques attend une valeur"},
        TCasUsage{"sortie_sans_valeur",
                  {"--catalogue", "/a", "--sortie"},
                  "l'option --sortie attend une valeur"},
        TCasUsage{"sortie_vide",
                  {"--catalogue", "/a", "--sortie="},
                  "l'option --sortie attend un nom de fichier ou « - »"},
        TCasUsage{"sortie_extension_inconnue",
                  {"--catalogue", "/a", "--sortie", "catalogue.txt"},
                  "--sortie : « catalogue.txt » n'a pas une extension connue (.tsv, .html, "
                  ".xlsx, .ods)"},
        TCasUsage{"liste_inconnue",
                  {"--catalogue", "--liste", "tout", "/a"},
                  "valeur inconnue pour --liste : « tout » (valeurs : fichiers, "
                  "fichiers-et-repertoires, repertoires)"},
        TCasUsage{"sous_repertoires_inconnu",
                  {"--catalogue", "--sous-repertoires=1", "/a"},
                  "valeur inconnue pour --sous-repertoires : « 1 » (valeurs : aucun, tous)"},
        TCasUsage{"taille_non_entiere",
                  {"--catalogue", "--taille-min", "10 ", "/a"},
                  "--taille-min : '10 ' n'est pas une valeur entière correcte"},
        TCasUsage{"taille_vide",
                  {"--catalogue", "--taille-min=", "/a"},
                  "--taille-min : '' n'est pas une valeur entière correcte"},
        TCasUsage{"taille_hors_32_bits",
                  {"--catalogue", "--taille-min", "2147483648", "/a"},
                  "--taille-min : '2147483648' n'est pas une valeur entière correcte"},
        TCasUsage{"drapeau_avec_valeur",
                  {"--catalogue", "--sans-limite=oui", "/a"},
                  "l'option --sans-limite ne prend pas de valeur"},
        TCasUsage{"dossier_vide", {"--catalogue", ""}, "un dossier donné est vide (« »)"},
        TCasUsage{"version_avec_valeur",
                  {"--catalogue", "--version=2", "/a"},
                  "l'option --version ne prend pas de valeur"}),
    [](const ::testing::TestParamInfo<TCasUsage>& info) { return std::string(info.param.nom); });

// The help is only searched for fragments, so its layout may change freely. What must stay is the
// usage line, the option names and the three defaults checked here.
TEST(LigneCommande, LAideEstEnFrancaisEtDonneLesValeursDeDepart) {
    const std::string aide = texte_aide();
    EXPECT_NE(aide.find("Usage : korvex --catalogue [OPTION...] DOSSIER [DOSSIER...]"),
              std::string::npos);
    EXPECT_NE(aide.find("--masques TEXTE"), std::string::npos);
    EXPECT_NE(aide.find("(défaut : *.*)"), std::string::npos);
    EXPECT_NE(aide.find("(défaut : 10)"), std::string::npos);
    EXPECT_NE(aide.find("(défaut : VTS_01_1.VOB)"), std::string::npos);
    EXPECT_NE(aide.find("--sans-limite"), std::string::npos);
    // A file of exactly the floor is left out.
    EXPECT_NE(aide.find("ne garde que les fichiers de plus de MO Mo"), std::string::npos);
}

} // namespace
