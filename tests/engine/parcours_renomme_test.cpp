// A folder renamed, moved or replaced while the walk lists it: no line may
// name a path that does not lead to the file listed.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "montage_lent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct CasRenomme {
    const char* nom;
    // Done between two entries, right after the first line is listed.
    std::function<void(const fs::path& racine)> change;
    // The path of each line below the tree, in listing order.
    std::vector<std::string> attendues;
    // With folders read ahead, when a folder may have been read before the
    // change: the lines then; empty when they are `attendues` too.
    std::vector<std::string> attendues_lu_avant = {};
};

void verifie_renomme(const CasRenomme& c, std::size_t avance, bool partage);

TEST(ParcoursRenomme, AucuneLigneSousUnCheminQuiNeMeneplusAuFichier) {
    const std::vector<CasRenomme> cas = {
        {"rien ne bouge",
         [](const fs::path&) {},
         {"t\\d\\s\\u\\x.mkv", "t\\d\\s\\w.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"}},
        {"dossier renommé",
         [](const fs::path& r) { fs::rename(r / "t/d", r / "t/e"); },
         {"t\\d\\s\\u\\x.mkv", "t\\zz\\y.mkv"}},
        {"dossier remplacé par un lien vers un autre de mêmes noms",
         [](const fs::path& r) {
             fs::rename(r / "t/d", r / "t/e");
             fs::create_directory_symlink(r / "autre", r / "t/d");
         },
         {"t\\d\\s\\u\\x.mkv", "t\\zz\\y.mkv"}},
        {"sous-dossier renommé",
         [](const fs::path& r) { fs::rename(r / "t/d/s", r / "t/d/s2"); },
         {"t\\d\\s\\u\\x.mkv", "t\\d\\z.mkv", "t\\zz\\y.mkv"}},
        {"dossier déplacé plus loin dans le parcours",
         [](const fs::path& r) { fs::rename(r / "t/d", r / "t/zz/d"); },
         {"t\\d\\s\\u\\x.mkv", "t\\zz\\d\\s\\u\\x.mkv", "t\\zz\\d\\s\\w.mkv", "t\\zz\\d\\z.mkv",
          "t\\zz\\y.mkv"},
         // zz read before the move: it gives what it held then.
         {"t\\d\\s\\u\\x.mkv", "t\\zz\\y.mkv"}},
        {"dossier de départ renommé",
         [](const fs::path& r) { fs::rename(r / "t", r / "t2"); },
         {"t\\d\\s\\u\\x.mkv"}},
    };
    // Each folder read when the walk enters it, and read ahead; on a local
    // disk, and on a share whose folders are renamed behind the kernel's
    // back (the tests' FUSE file system, no kernel cache, over the tree
    // that changes).
    for (const bool partage : {false, true})
        for (const std::size_t avance : {std::size_t{0}, TLectureAvance::fenetre_par_defaut})
            for (const CasRenomme& c : cas) {
                SCOPED_TRACE(c.nom);
                SCOPED_TRACE(avance);
                SCOPED_TRACE(partage ? "partage" : "disque");
                verifie_renomme(c, avance, partage);
            }
}

void verifie_renomme(const CasRenomme& c, std::size_t avance, bool partage) {
    TArbre arbre("renomme");
    for (const char* fichier : {"t/d/s/u/x.mkv", "t/d/s/w.mkv", "t/d/z.mkv", "t/zz/y.mkv",
                                "autre/s/w.mkv", "autre/z.mkv"}) {
        arbre.fichier(fichier, 1000);
    }
    std::unique_ptr<TMontageLent> montage;
    if (partage) {
        montage = std::make_unique<TMontageLent>(arbre.racine.string());
    }
    const std::string racine = montage ? chemin_windows(montage->point()) : arbre.windows();
    TEtatTraitement etat;
    TReglagesSimples reglages;
    reglages.limite = false;
    reglages.genre = 0; // files only
    TSortiesEnregistrees sorties;
    bool change = false;
    sorties.pendant_evenements = [&] {
        if (!change && sorties.memo1.size() == 1) {
            change = true;
            c.change(arbre.racine);
        }
    };
    TMoteur moteur{etat, reglages, sorties};
    moteur.fixe_lecture_avance(avance);
    TCopieParcours copie;
    moteur._stocke_dans_memo(racine + "\\t", ".*", 1, &copie);

    const std::string prefixe = racine + "\\";
    std::vector<std::string> listees;
    for (const std::string& ligne : sorties.memo1) {
        const std::vector<std::string> col = colonnes(ligne);
        ASSERT_EQ(col.size(), 7u) << ligne;
        // Drive (after the marker), parent path, folder, name and
        // extension: the path the line's link opens.
        const std::string chemin = col[1].substr(1) + col[2] + col[3] + "\\" + col[4] + col[5];
        ASSERT_EQ(chemin.rfind(prefixe, 0), 0u) << chemin;
        listees.push_back(chemin.substr(prefixe.size()));
    }
    if (avance > 0 && !c.attendues_lu_avant.empty() && listees != c.attendues) {
        EXPECT_EQ(listees, c.attendues_lu_avant);
    } else {
        EXPECT_EQ(listees, c.attendues);
    }
}

} // namespace
