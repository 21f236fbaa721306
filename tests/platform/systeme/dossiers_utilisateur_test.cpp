/*
 * Checks the per-user folders: the state folder chosen from XDG_STATE_HOME or HOME, the home
 * folder, the write test, folder creation, and the identity of a folder named in drive-letter
 * form. Host paths are shown under "C:" with backslashes.
 */
#include "platform/systeme/dossiers_utilisateur.h"

#include "platform/dossier_temporaire.h"
#include "platform/systeme/identite.h"
#include "platform/variable_environnement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DossiersUtilisateur, DossierDEtatSelonXdg) {
    struct TCas {
        std::optional<std::string> xdg_state_home;
        std::optional<std::string> home;
        std::string attendu;
    };
    // An absolute XDG_STATE_HOME wins. When it is unset, empty or relative, HOME plus
    // ".local/state" is used. When HOME is relative too, an empty string is given.
    const TCas cas[] = {
        {"/var/etat", "/home/ana", "C:\\var\\etat\\korvex"},
        {std::nullopt, "/home/ana", "C:\\home\\ana\\.local\\state\\korvex"},
        {"", "/home/ana", "C:\\home\\ana\\.local\\state\\korvex"},
        // A relative path is invalid by the XDG rules: ignored.
        {"etat", "/home/ana", "C:\\home\\ana\\.local\\state\\korvex"},
        {"/var/etat", "relatif", "C:\\var\\etat\\korvex"},
        {std::nullopt, "relatif", ""},
    };
    for (const TCas& c : cas) {
        TVariable etat("XDG_STATE_HOME", c.xdg_state_home);
        TVariable home("HOME", c.home);
        EXPECT_EQ(rep_etat_korvex(), c.attendu) << c.xdg_state_home.value_or("(unset)");
    }
    TVariable home("HOME", "/home/ana");
    EXPECT_EQ(rep_personnel(), "C:\\home\\ana");
}

TEST(DossiersUtilisateur, Inscriptible) {
    TDossierTemporaire tmp;
    tmp.dossier("d");
    tmp.fichier("f");
    EXPECT_TRUE(repertoire_inscriptible(tmp.windows("d")));
    EXPECT_FALSE(repertoire_inscriptible(tmp.windows("f")));
    EXPECT_FALSE(repertoire_inscriptible(tmp.windows("absent")));
    // An empty path, like a file or a missing name, is not a writable folder.
    EXPECT_FALSE(repertoire_inscriptible(""));
    // Root may write a folder without write permission: only another user
    // sees the difference.
    chmod(tmp.hote("d").c_str(), 0555);
    EXPECT_EQ(repertoire_inscriptible(tmp.windows("d")), geteuid() == 0);
}

TEST(DossiersUtilisateur, CreeLesDossiersManquants) {
    TDossierTemporaire tmp;
    EXPECT_TRUE(cree_repertoire(tmp.windows("a/b/c")));
    struct stat st {};
    ASSERT_EQ(stat(tmp.hote("a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Each folder made gets mode 0700, and a second call on a folder already there still succeeds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(cree_repertoire(tmp.windows("a/b/c")));
    tmp.fichier("f");
    // A path through a file, or ending on one, fails rather than replacing the file.
    EXPECT_FALSE(cree_repertoire(tmp.windows("f/g")));
    EXPECT_FALSE(cree_repertoire(tmp.windows("f")));
}

TEST(IdentiteRepertoire, MemeDossierQuelQueSoitLeTexte) {
    TDossierTemporaire tmp;
    tmp.dossier("films");
    tmp.dossier("Films");
    tmp.fichier("f");
    std::filesystem::create_directory_symlink(tmp.hote("films"), tmp.hote("lien"));
    const auto films = identite_repertoire(tmp.windows("films"));
    ASSERT_TRUE(films.has_value());
    // A link, a trailing backslash and a ".." step all resolve to the same device and inode.
    EXPECT_EQ(identite_repertoire(tmp.windows("lien")), films);
    EXPECT_EQ(identite_repertoire(tmp.windows("films") + "\\"), films);
    EXPECT_EQ(identite_repertoire(tmp.windows("Films") + "\\..\\films"), films);
    ASSERT_TRUE(identite_repertoire(tmp.windows("Films")).has_value());
    EXPECT_NE(identite_repertoire(tmp.windows("Films")), films);
    // Names are matched case for case, so "FILMS" names nothing, and a path without a drive gives
    // no identity.
    EXPECT_FALSE(identite_repertoire(tmp.windows("FILMS")).has_value());
    EXPECT_FALSE(identite_repertoire(tmp.windows("f")).has_value());
    EXPECT_FALSE(identite_repertoire("films").has_value());
}

} // namespace
