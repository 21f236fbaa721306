// A tree on a real GVFS SMB share (smbd on 127.0.0.1, gvfsd, gio mount,
// walked through its gvfsd-fuse folder) gives the entries and the catalogue
// that the same tree gives on the local disk, whether its folders are read
// ahead or each when entered; its folders are listed through GIO.
#include "arbre.h"
#include "colonnes.h"
#include "partage_gvfs.h"
#include "platform/parcours/descente.h"
#include "platform/parcours/enumeration_gio.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Every entry of a walk, in walk order: depth, name, attributes, size.
std::vector<std::string> parcours(const std::string& dossier, std::size_t avance) {
    TRappelsDescente rappels;
    rappels.attente = [] { return true; };
    rappels.lecture_avance = avance;
    TDescente descente(dossier, nullptr, rappels);
    std::vector<std::string> vus;
    TEntreeRepertoire entree;
    for (;;) {
        if (!descente.suivante(entree)) {
            if (descente.profondeur() == 0) {
                break;
            }
            descente.remonte();
            continue;
        }
        vus.push_back(std::to_string(descente.profondeur()) + " " + entree.nom + " " +
                      std::to_string(entree.attributs) + " " + std::to_string(entree.taille));
        if ((entree.attributs & attr_repertoire) != 0 && !est_point_ou_points(entree.nom)) {
            descente.descend(entree);
        }
    }
    return vus;
}

// Each line as key, folder path below `racine`, name, extension and size.
std::vector<std::string> lignes(const std::vector<std::string>& memo, const std::string& racine) {
    std::vector<std::string> resultat;
    for (const std::string& ligne : memo) {
        const std::vector<std::string> c = colonnes(ligne);
        std::string dossier = c.at(1).substr(1) + c.at(2) + c.at(3);
        if (dossier.compare(0, racine.size(), racine) == 0) {
            dossier = "R" + dossier.substr(racine.size());
        }
        resultat.push_back(c.at(0) + " " + dossier + " " + c.at(4) + c.at(5) + " " + c.at(6));
    }
    return resultat;
}

class PartageGvfs : public ::testing::Test {
protected:
    // One share for the whole program: GIO keeps the first session bus it
    // meets.
    static void SetUpTestSuite() {
        raison = TPartageGvfs::indisponible();
        if (!raison.empty()) {
            return;
        }
        arbre = std::make_unique<TArbre>("partage-gvfs");
        // Names in an order other than their creation's, upper and lower
        // case, hidden ones, accents and spaces, sizes from none to past
        // 4 GiB, an empty folder, a hidden folder, links to a file and to
        // a folder, which the share shows as what they lead to.
        const TArbre& a = *arbre;
        a.fichier("videos/zèbre.mkv", 11 << 20);
        a.fichier("videos/a.mkv", 1 << 20);
        a.fichier("videos/B.avi", 2 << 20);
        a.fichier("videos/.cache.mkv", 12 << 20);
        a.fichier("videos/Été 2019.mp4", 7);
        a.fichier("videos/gros.mkv", 5ULL << 30);
        a.fichier("videos/vide.mkv");
        a.fichier("videos/notes.txt", 300);
        a.fichier("videos/d1/s/x.mkv", 20 << 20);
        a.fichier("videos/d1/.cachee/y.mkv", 30 << 20);
        a.fichier("videos/d1/s/t/u/fond.webm", 40 << 20);
        a.dossier("videos/vide");
        a.fichier("videos/Zz/z.mkv", 50 << 20);
        fs::create_symlink("a.mkv", a.racine / "videos" / "lien.mkv");
        fs::create_directory_symlink("d1/s", a.racine / "videos" / "lien_dossier");
        try {
            partage = std::make_unique<TPartageGvfs>(a.racine.string());
        } catch (const std::exception& e) {
            echec = e.what();
        }
    }
    static void TearDownTestSuite() {
        partage.reset();
        arbre.reset();
    }
    void SetUp() override {
        if (!raison.empty()) {
            GTEST_SKIP() << "no GVFS share here: " << raison;
        }
        ASSERT_TRUE(partage) << echec;
    }

    std::string local() const { return arbre->windows("videos"); }
    std::string sur_le_partage() const { return chemin_windows(partage->point() + "/videos"); }

    static inline std::string raison;
    static inline std::string echec;
    static inline std::unique_ptr<TArbre> arbre;
    static inline std::unique_ptr<TPartageGvfs> partage;
};

TEST_F(PartageGvfs, ParcoursEtCatalogueDuPartageSontCeuxDuDisque) {
    const std::vector<std::string> attendus = parcours(local(), 32);
    // ".", ".." and 13 entries at the top; d1 17 (itself 4, ".cachee" 3,
    // "s" 4, "t" 3, "u" 3); lien_dossier 10 ("s" again); vide 2; Zz 3.
    ASSERT_EQ(attendus.size(), 47u);
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE("read-ahead " + std::to_string(avance));
        const std::size_t par_gio = dossiers_lus_par_gio();
        EXPECT_EQ(parcours(sur_le_partage(), avance), attendus);
        // Every one of the 11 folders was listed through GIO.
        EXPECT_GE(dossiers_lus_par_gio() - par_gio, 11u);

        TPosteMoteur disque{local()};
        TPosteMoteur partage_gvfs{sur_le_partage()};
        for (TPosteMoteur* poste : {&disque, &partage_gvfs}) {
            poste->reglages.limite = false;
            poste->moteur.fixe_lecture_avance(avance);
            poste->moteur.SpeedButton1Click();
            EXPECT_TRUE(lecteurs_au_repos());
        }
        EXPECT_EQ(lignes(partage_gvfs.sorties.memo1, sur_le_partage()),
                  lignes(disque.sorties.memo1, local()));
        // Every file but the .txt: 9 at the top (the link too), 5 below
        // (x.mkv and fond.webm twice, through the link), 1 in Zz.
        EXPECT_EQ(disque.sorties.memo1.size(), 15u);
        EXPECT_EQ(partage_gvfs.etat.nb_entrees, disque.etat.nb_entrees);
        EXPECT_EQ(partage_gvfs.sorties.messages, disque.sorties.messages);
    }
}

} // namespace
