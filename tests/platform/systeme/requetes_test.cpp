/*
 * Tests the host queries that take and give Windows-style paths. repertoire_existe and
 * fichier_existe are checked against real folders, files and symbolic links in a temporary folder.
 * chemin_programme must name this test binary. rep_bureau must find the desktop folder from HOME,
 * XDG_CONFIG_HOME and user-dirs.dirs. Each rep_bureau case builds a fresh home folder and sets the
 * environment variables through TVariable before calling it.
 */
#include "platform/systeme/requetes.h"
#include "platform/variable_environnement.h"

#include "platform/chemins/chemins.h"
#include "platform/dossier_temporaire.h"
#include "platform/ouverture_surveillee.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

class Requetes : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, addressed either by host path (hote) or by Windows
    // path (windows).
    TDossierTemporaire tmp;
};

TEST_F(Requetes, FolderAndFileExistence) {
    tmp.dossier("dossier");
    tmp.fichier("fichier.mkv", "x");
    // The file name holds a backslash on the host, and it must still be found as a file through
    // its Windows path.
    tmp.fichier("a\\b", "x");
    // The links are relative to the folder they sit in. "casse" points at a name that does not
    // exist, so it is a broken link.
    ASSERT_EQ(symlink("dossier", tmp.hote("lien_dossier").c_str()), 0);
    ASSERT_EQ(symlink("fichier.mkv", tmp.hote("lien_fichier").c_str()), 0);
    ASSERT_EQ(symlink("absent", tmp.hote("casse").c_str()), 0);

    struct Cas {
        std::string chemin;
        bool repertoire;
        bool fichier;
    };
    // Links are judged by their targets: a link to a folder counts as a folder, and a broken link
    // counts as neither. A trailing backslash still names the folder. A path through a file, an
    // empty path and a bare relative name are neither. Drive roots such as "C:\" and "c:" are
    // folders.
    const std::vector<Cas> cas = {
        {tmp.windows("dossier"), true, false},
        {tmp.windows("dossier") + "\\", true, false},
        {tmp.windows("fichier.mkv"), false, true},
        {tmp.windows("a\\b"), false, true},
        {tmp.windows("lien_dossier"), true, false},
        {tmp.windows("lien_fichier"), false, true},
        {tmp.windows("casse"), false, false},
        {tmp.windows("absent"), false, false},
        {tmp.windows("fichier.mkv") + "\\x", false, false},
        {"C:\\", true, false},
        {"c:", true, false},
        {"", false, false},
        {"dossier", false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(repertoire_existe(c.chemin), c.repertoire) << c.chemin;
        EXPECT_EQ(fichier_existe(c.chemin), c.fichier) << c.chemin;
    }
}

// The program path comes back as Windows text: drive C, backslash separators only, ending in the
// test binary's name, and accepted by fichier_existe.
TEST(CheminProgramme, IsThisTestProgramAsWindowsText) {
    const std::string chemin = chemin_programme();
    ASSERT_GE(chemin.size(), 3u);
    EXPECT_EQ(chemin.substr(0, 3), "C:\\");
    EXPECT_TRUE(chemin.ends_with("\\tests_platform")) << chemin;
    EXPECT_TRUE(fichier_existe(chemin));
    EXPECT_EQ(chemin.find('/'), std::string::npos);
}

TEST(RepBureau, FollowsTheXdgUserDirsRules) {
    // Controls XDG_CONFIG_HOME: absente leaves it unset, hote sets it to the absolute "conf"
    // folder, and relative sets it to the bare "conf", which must be ignored.
    enum class Config { absente, hote, relative };
    struct Cas {
        std::string nom;
        Config config;
        std::optional<std::string> user_dirs; // content of user-dirs.dirs
        std::vector<std::string> dossiers;    // created under the home folder
        std::string attendu;                  // under the home folder
    };
    // "." stands for the home folder itself. A desktop named in the settings file but missing
    // gives the home folder, not Desktop. A value that is relative or starts with "$HOMEx" is
    // ignored, so Desktop is used. When one key appears twice, the last occurrence decides.
    // Escaped quotes and backslashes are unescaped.
    const std::vector<Cas> cas = {
        // No desktop folder: the home folder stands for it.
        {"nothing at all", Config::hote, std::nullopt, {}, "."},
        {"Desktop by default", Config::hote, std::nullopt, {"Desktop"}, "Desktop"},
        {"named folder",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         {"Desktop", "Bureau"},
         "Bureau"},
        {"named folder missing",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         {"Desktop"},
         "."},
        {"comments, other keys, blanks",
         Config::hote,
         "# XDG_DESKTOP_DIR=\"$HOME/Non\"\nXDG_DOWNLOAD_DIR=\"$HOME/Non\"\n"
         "  XDG_DESKTOP_DIR = \"$HOME/Bureau\"\n",
         {"Bureau", "Non"},
         "Bureau"},
        {"last line wins",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOME/Un\"\nXDG_DESKTOP_DIR=\"$HOME/Deux\"\n",
         {"Un", "Deux"},
         "Deux"},
        {"escaped quote",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOME/Mon \\\"Bureau\\\"\"\n",
         {"Mon \"Bureau\""},
         "Mon \"Bureau\""},
        {"home itself", Config::hote, "XDG_DESKTOP_DIR=\"$HOME\"\n", {}, "."},
        {"relative value ignored",
         Config::hote,
         "XDG_DESKTOP_DIR=\"Bureau\"\n",
         {"Desktop", "Bureau"},
         "Desktop"},
        {"$HOMEx is no $HOME",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOMEx/Bureau\"\n",
         {"Desktop", "Bureau"},
         "Desktop"},
        {"~/.config without XDG_CONFIG_HOME",
         Config::absente,
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         {"Desktop", "Bureau"},
         "Bureau"},
        // The file is then read from ~/.config.
        {"relative XDG_CONFIG_HOME ignored",
         Config::relative,
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         {"Desktop", "Bureau"},
         "Bureau"},
        {"backslash in the name",
         Config::hote,
         "XDG_DESKTOP_DIR=\"$HOME/Bu\\\\reau\"\n",
         {"Bu\\reau"},
         "Bu\\reau"},
    };
    for (const auto& c : cas) {
        TDossierTemporaire maison;
        maison.dossier(".config");
        maison.dossier("conf");
        // The settings file goes where rep_bureau should look: "conf" when XDG_CONFIG_HOME is
        // absolute, otherwise ~/.config, because an unset or relative value falls back there.
        const std::string dossier_config =
            c.config == Config::hote ? maison.hote("conf") : maison.hote(".config");
        if (c.user_dirs) {
            std::ofstream(dossier_config + "/user-dirs.dirs", std::ios::binary) << *c.user_dirs;
        }
        for (const auto& d : c.dossiers) {
            maison.dossier(d);
        }
        TVariable home("HOME", maison.hote());
        TVariable config("XDG_CONFIG_HOME",
                         c.config == Config::hote ? std::optional<std::string>(maison.hote("conf"))
                         : c.config == Config::relative ? std::optional<std::string>("conf")
                                                        : std::nullopt);
        // The expected folder is compared as the Windows path of the answer under this iteration's
        // home folder.
        EXPECT_EQ(rep_bureau(), maison.windows(c.attendu)) << c.nom;
    }
}

// An absolute value outside HOME, with a trailing slash, is followed even though the home folder
// has its own Desktop. XDG_CONFIG_HOME is the home folder, so the settings file sits directly in
// it.
TEST(RepBureau, AbsoluteValue) {
    TDossierTemporaire maison;
    TDossierTemporaire ailleurs;
    maison.dossier("Desktop");
    std::ofstream(maison.hote("user-dirs.dirs"), std::ios::binary)
        << "XDG_DESKTOP_DIR=\"" << ailleurs.hote() << "/\"\n";
    TVariable home("HOME", maison.hote());
    TVariable config("XDG_CONFIG_HOME", maison.hote());
    EXPECT_EQ(rep_bureau(), ailleurs.windows());
}

// No desktop folder and no home folder: nothing to go to.
TEST(RepBureau, NoHomeFolder) {
    TDossierTemporaire parent;
    // HOME names a path that does not exist and XDG_CONFIG_HOME is unset, so there is no desktop
    // and no home folder to return.
    TVariable home("HOME", parent.hote("absent"));
    TVariable config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(rep_bureau(), "");
}

// A user-dirs.dirs that names a pipe or a device, through a link: it is not
// opened (a pipe without writer would wait for ever, a device may act on
// open), and the desktop is the default one.
TEST(RepBureau, SettingsFileThatIsNoFileIsNotOpened) {
    for (const auto sorte :
         {TOuvertureSurveillee::Sorte::tube, TOuvertureSurveillee::Sorte::peripherique}) {
        TDossierTemporaire maison;
        maison.dossier("Desktop");
        // TOuvertureSurveillee makes a pipe or a device at "cible" and reports whether anything
        // opened it. The settings file is a link to it.
        TOuvertureSurveillee cible(maison.hote("cible"), sorte);
        ASSERT_EQ(symlink("cible", maison.hote("user-dirs.dirs").c_str()), 0);
        TVariable home("HOME", maison.hote());
        TVariable config("XDG_CONFIG_HOME", maison.hote());
        // The link is skipped, so the existing Desktop is the answer.
        EXPECT_EQ(rep_bureau(), maison.windows("Desktop"));
        EXPECT_FALSE(cible.ouverte());
    }
}

} // namespace
