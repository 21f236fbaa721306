// A volume mounted over a folder while the walk lists the folder above it:
// the folder's entries, read before the mount through descriptors that
// still reach the covered folder, must give no line, since their paths now
// lead into the new volume.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>

namespace {

struct CasMontage {
    const char* nom;
    // The folder of the tree that a tmpfs covers, right after the first
    // line is listed.
    const char* couvert;
    // The path of each line below the tree, in listing order: with the
    // folders read ahead before the mount, and with each folder read when
    // the walk enters it (after the mount: the new volume's root stands in
    // the covered folder's place, and its file is listed).
    std::vector<std::string> lus_avant;
    std::vector<std::string> lus_apres;
};

TEST(ParcoursMontage, AucuneLigneDUnDossierCouvertPendantLeParcours) {
    const std::vector<CasMontage> cas = {
        {"le dossier",
         "t/d",
         {"t\\a.mkv", "t\\zz\\y.mkv"},
         // t's entry "d" was examined before the mount: not entered.
         {"t\\a.mkv", "t\\zz\\y.mkv"}},
        {"un de ses sous-dossiers",
         "t/d/s",
         {"t\\a.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"},
         {"t\\a.mkv", "t\\d\\s\\x.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"}},
        {"la feuille",
         "t/d/s/u",
         {"t\\a.mkv", "t\\d\\s\\w.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"},
         {"t\\a.mkv", "t\\d\\s\\u\\x.mkv", "t\\d\\s\\w.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"}},
    };
    // Each folder read when the walk enters it, and read ahead.
    for (const std::size_t avance : {std::size_t{0}, TLectureAvance::fenetre_par_defaut})
        for (const CasMontage& c : cas) {
            SCOPED_TRACE(c.nom);
            SCOPED_TRACE(avance);
            TArbre arbre("montage");
            for (const char* fichier :
                 {"t/a.mkv", "t/d/s/u/x.mkv", "t/d/s/w.mkv", "t/d/z.mkv", "t/zz/y.mkv"}) {
                arbre.fichier(fichier, 1000);
            }
            const std::string couvert = (arbre.racine / c.couvert).string();
            TEtatTraitement etat;
            TReglagesSimples reglages;
            reglages.limite = false;
            reglages.genre = 0; // files only
            TSortiesEnregistrees sorties;
            bool monte = false;
            int erreur = 0;
            sorties.pendant_evenements = [&] {
                if (!monte && erreur == 0 && sorties.memo1.size() == 1) {
                    // Read ahead, the folders below are all read by now.
                    ASSERT_TRUE(lecteurs_au_repos());
                    // A volume of its own, holding a file of the same name.
                    if (mount("korvex", couvert.c_str(), "tmpfs", 0, "size=64k") != 0) {
                        erreur = errno;
                        return;
                    }
                    monte = true;
                    std::ofstream{couvert + "/x.mkv"};
                }
            };
            TMoteur moteur{etat, reglages, sorties};
            moteur.fixe_lecture_avance(avance);
            moteur._stocke_dans_memo(arbre.windows("t"), ".*", 1, nullptr);
            if (erreur == EPERM) {
                GTEST_SKIP() << "mounting a tmpfs needs the super-user";
            }
            ASSERT_TRUE(monte) << std::strerror(erreur);

            const std::string prefixe = arbre.windows() + "\\";
            std::vector<std::string> listees;
            for (const std::string& ligne : sorties.memo1) {
                const std::vector<std::string> col = colonnes(ligne);
                ASSERT_EQ(col.size(), 7u) << ligne;
                const std::string chemin =
                    col[1].substr(1) + col[2] + col[3] + "\\" + col[4] + col[5];
                ASSERT_EQ(chemin.rfind(prefixe, 0), 0u) << chemin;
                listees.push_back(chemin.substr(prefixe.size()));
                // The line's path leads to a file, the volume still mounted.
                EXPECT_TRUE(std::filesystem::exists(chemin_hote(chemin).value_or(""))) << chemin;
            }
            umount2(couvert.c_str(), MNT_DETACH);
            EXPECT_EQ(listees, avance > 0 ? c.lus_avant : c.lus_apres);
        }
}

} // namespace
