/*
 * Checks chemin_mene_au_dossier, which tells whether a list of names walked from a base folder
 * still reaches a folder whose device and inode were recorded earlier, after the tree is renamed,
 * replaced or relinked. It also checks that a path the host cannot resolve counts as reaching it.
 */
#include "platform/systeme/chemin_du_dossier.h"

#include "platform/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Device and inode of a host path. A failed stat is reported, and zeros are returned.
TIdentite identite_hote(const std::string& hote) {
    struct stat st {};
    EXPECT_EQ(stat(hote.c_str(), &st), 0) << hote;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The folder "a/b" is examined, then changed; its path "a", "b" is checked.
TEST(CheminDuDossier, MeneAuDossierOuPlus) {
    struct Cas {
        const char* nom;
        std::function<void(const TDossierTemporaire&)> change;
        bool mene;
    };
    const std::vector<Cas> cas = {
        {"inchangé", [](const TDossierTemporaire&) {}, true},
        {"renommé", [](const TDossierTemporaire& t) { fs::rename(t.hote("a/b"), t.hote("a/c")); },
         false},
        {"parent renommé",
         [](const TDossierTemporaire& t) { fs::rename(t.hote("a"), t.hote("z")); }, false},
        {"remplacé par un lien vers un autre",
         [](const TDossierTemporaire& t) {
             fs::rename(t.hote("a/b"), t.hote("a/c"));
             fs::create_directory_symlink(t.hote("autre"), t.hote("a/b"));
         },
         false},
        {"remplacé par un lien vers lui-même",
         [](const TDossierTemporaire& t) {
             fs::rename(t.hote("a/b"), t.hote("a/c"));
             // The link names "c", which is the renamed "b" itself, so the path still reaches the
             // recorded identity: links on the way are followed, not refused.
             fs::create_directory_symlink("c", t.hote("a/b"));
         },
         true},
        {"remplacé par un fichier",
         [](const TDossierTemporaire& t) {
             fs::rename(t.hote("a/b"), t.hote("a/c"));
             t.fichier("a/b");
         },
         false},
        {"parent remplacé par un fichier",
         [](const TDossierTemporaire& t) {
             fs::rename(t.hote("a"), t.hote("z"));
             t.fichier("a");
         },
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TDossierTemporaire tmp;
        tmp.dossier("a");
        tmp.dossier("a/b");
        tmp.dossier("autre");
        // Recorded before the change, so each case compares the changed tree against the original
        // folder.
        const TIdentite identite = identite_hote(tmp.hote("a/b"));
        c.change(tmp);
        EXPECT_EQ(chemin_mene_au_dossier(tmp.hote(), {"a", "b"}, identite), c.mene);
    }
}

TEST(CheminDuDossier, CeQueLHoteNePeutDireNeCoupeRien) {
    TDossierTemporaire tmp;
    tmp.dossier("a");
    const TIdentite identite = identite_hote(tmp.hote("a"));
    // Longer than one call takes.
    const std::vector<std::string_view> long_chemin(3000, "..");
    EXPECT_TRUE(chemin_mene_au_dossier(tmp.hote("a"), long_chemin, identite));
}

} // namespace
