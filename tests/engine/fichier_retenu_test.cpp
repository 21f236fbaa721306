#include "engine/fichier_retenu.h"
#include "faux.h"

#include <gtest/gtest.h>

namespace {

TEntreeRepertoire fichier(const std::string& nom) {
    return {nom, attr_archive, 1, {}};
}
TEntreeRepertoire dossier(const std::string& nom) {
    return {nom, attr_repertoire, 0, {}};
}

// A colon is a byte of a name on this system: only a backslash after the
// last dot empties the extension.
TEST(ExtensionNom, Regles) {
    const std::pair<std::string, std::string> cas[] = {
        {"film.mkv", ".mkv"},
        {"archive.tar.gz", ".gz"},
        {"README", ""},
        {".profile", ".profile"},
        {"fin.", "."},
        {"a.b\\c", ""},
        {"a.b:c", ".b:c"},
        {"film:1.mkv", ".mkv"},
        {"a:b:c", ""},
        {"Mission: Impossible", ""},
        {"Mission: Impossible.avi", ".avi"},
        {"", ""},
    };
    for (const auto& [nom, extension] : cas) {
        EXPECT_EQ(extension_nom(nom), extension) << nom;
    }
}

struct TCasFiltre {
    TEntreeRepertoire entree;
    bool retenu;
};

// Settings at their start-up values, mask ".*".
TEST(FichierRetenu, ReglagesDeDemarrage) {
    TReglagesSimples reglages;
    const TCasFiltre cas[] = {
        {fichier("film.mkv"), true},      {fichier("VTS_01_1.VOB"), true},
        {fichier("VTS_01_2.VOB"), false}, {fichier("vts_01_1.vob"), false},
        {fichier("VIDEO_TS.IFO"), false}, {fichier("tableau.xlsx"), false},
        {fichier("notes.txt"), true},     {fichier("README"), true},
        {dossier("Films"), false},        {fichier("photo.jpg"), false},
        {fichier("Film.MKV"), true},      {fichier("été.évo"), true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(fichier_retenu(c.entree, ".*", reglages), c.retenu) << c.entree.nom;
    }
}

TEST(FichierRetenu, GenreMasqueEtListes) {
    TReglagesSimples reglages;

    reglages.genre = 1;
    EXPECT_TRUE(fichier_retenu(dossier("Films"), ".*", reglages));
    EXPECT_FALSE(fichier_retenu(dossier("Films"), ".MKV", reglages));
    EXPECT_FALSE(fichier_retenu(dossier("."), ".*", reglages));
    EXPECT_FALSE(fichier_retenu(dossier(".."), ".*", reglages));
    EXPECT_TRUE(fichier_retenu(dossier("Serie.mkv"), ".MKV", reglages));

    reglages.genre = 2;
    EXPECT_FALSE(fichier_retenu(fichier("film.mkv"), ".*", reglages));
    EXPECT_TRUE(fichier_retenu(dossier("Films"), ".*", reglages));

    reglages.genre = 0;
    EXPECT_TRUE(fichier_retenu(fichier("Film.Mkv"), ".MKV", reglages));
    EXPECT_FALSE(fichier_retenu(fichier("film.avi"), ".MKV", reglages));
    // The mask comes before the accepted names.
    EXPECT_FALSE(fichier_retenu(fichier("VTS_01_1.VOB"), ".MKV", reglages));
    // An empty mask extension keeps the names without extension.
    EXPECT_TRUE(fichier_retenu(fichier("README"), "", reglages));
    EXPECT_FALSE(fichier_retenu(fichier("film.mkv"), "", reglages));
    // A raw mask beginning with a star matches nothing.
    EXPECT_FALSE(fichier_retenu(fichier("film.mkv"), "*.*", reglages));
    // Accented letters compare unchanged.
    EXPECT_FALSE(fichier_retenu(fichier("a.é"), ".É", reglages));

    reglages.exclue = false;
    EXPECT_TRUE(fichier_retenu(fichier("VTS_01_2.VOB"), ".*", reglages));

    reglages.exclue = true;
    reglages.exclues = "mkv,";
    EXPECT_FALSE(fichier_retenu(fichier("fin."), ".*", reglages));
    EXPECT_FALSE(fichier_retenu(fichier("a.MKV"), ".*", reglages));
    EXPECT_TRUE(fichier_retenu(fichier("a.avi"), ".*", reglages));

    // Empty lists are the marker field, which matches nothing here.
    reglages.exclues = "";
    reglages.autorises = "";
    EXPECT_TRUE(fichier_retenu(fichier("a.avi"), ".*", reglages));

    // Accepted names are trimmed and compared whole, case included.
    reglages.exclues = "VOB";
    reglages.autorises = " a.vob , VTS_01_1.VOB ";
    EXPECT_TRUE(fichier_retenu(fichier("VTS_01_1.VOB"), ".*", reglages));
    EXPECT_TRUE(fichier_retenu(fichier("a.vob"), ".*", reglages));
    EXPECT_FALSE(fichier_retenu(fichier("A.vob"), ".*", reglages));
    reglages.autorise = false;
    EXPECT_FALSE(fichier_retenu(fichier("VTS_01_1.VOB"), ".*", reglages));
}

// A doubled separator inside a list: the fields on both sides are still
// read, and the field the collapse leaves over at the end is empty: the
// extension "." for the excluded list, no name at all for the accepted one.
TEST(FichierRetenu, ChampVideAuMilieuDUneListe) {
    TReglagesSimples reglages;
    reglages.exclues = "VOB,,IFO";
    reglages.autorises = "a.VOB,,b.VOB";
    const TCasFiltre cas[] = {
        {fichier("film.vob"), false}, {fichier("menu.IFO"), false}, {fichier("fin."), false},
        {fichier("a.VOB"), true},     {fichier("b.VOB"), true},     {fichier("c.VOB"), false},
        {fichier("film.mkv"), true},  {fichier("README"), true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(fichier_retenu(c.entree, ".*", reglages), c.retenu) << c.entree.nom;
    }
}

TEST(FichierRetenu, ListeChangeeEntreDeuxEntreesPriseAussitot) {
    TReglagesSimples reglages;
    reglages.exclues = "MKV";
    EXPECT_FALSE(fichier_retenu(fichier("a.mkv"), ".*", reglages));
    reglages.exclues = "AVI";
    EXPECT_TRUE(fichier_retenu(fichier("a.mkv"), ".*", reglages));
    EXPECT_FALSE(fichier_retenu(fichier("a.avi"), ".*", reglages));
}

} // namespace
