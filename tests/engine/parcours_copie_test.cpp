// Walks that take some folders from a run's copy and the others from the
// disk, deep below the levels that keep their descriptor.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "limite_fichiers.h"
#include "platform/systeme/identite.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class ParcoursCopie : public ::testing::Test {
protected:
    ParcoursCopie() {
        reglages.limite = false;
        reglages.genre = 0;
    }
    // Sort key and name of each line, in listing order.
    std::vector<std::string> lignes() const {
        std::vector<std::string> resultat;
        for (const std::string& ligne : sorties.memo1) {
            const std::vector<std::string> c = colonnes(ligne);
            resultat.push_back(c.at(0) + " " + c.at(4) + c.at(5));
        }
        return resultat;
    }
    void recommence() {
        sorties.memo1.clear();
        etat.nb_fichiers = 0;
        etat.nb_entrees = 0;
    }

    TArbre arbre{"parcours-copie"};
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(ParcoursCopie, DossiersDeLaCopieEtDuDisqueMelesEnProfondeur) {
    std::string p80;
    for (int i = 0; i < 80; ++i) {
        p80 += "p/";
    }
    std::string p100 = p80;
    for (int i = 0; i < 20; ++i) {
        p100 += "p/";
    }
    arbre.fichier("ailleurs/loin.mkv");
    arbre.fichier(p80 + "a_marque.mkv");
    arbre.fichier(p80 + "b/n.mkv");
    arbre.fichier(p100 + "z.mkv");
    fs::create_directory_symlink(arbre.racine / "ailleurs", arbre.racine / (p100 + "lien"));

    TCopieParcours copie;
    TLimiteFichiers limite(48);
    // First, the 80th level and below, without entering "b": sub-folders
    // are switched off for that one entry.
    int etape = 0;
    sorties.pendant_evenements = [&] {
        if (etape == 1) {
            reglages.recursif = 1;
            etape = 2;
        } else if (etape == 0 && sorties.memo1.size() == 1) {
            reglages.recursif = 0;
            etape = 1;
        }
    };
    moteur._stocke_dans_memo(arbre.windows(p80.substr(0, p80.size() - 1)), ".*", 81, &copie);
    EXPECT_EQ(lignes(), (std::vector<std::string>{"81-001 a_marque.mkv", "102-002 loin.mkv",
                                                  "101-003 z.mkv"}));
    sorties.pendant_evenements = nullptr;

    // Then the whole tree: the levels above the 80th and "b" from the disk,
    // the others from the copy, which still holds z.mkv.
    fs::remove(arbre.racine / (p100 + "z.mkv"));
    recommence();
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1, &copie);
    EXPECT_EQ(lignes(),
              (std::vector<std::string>{"2-001 loin.mkv", "81-002 a_marque.mkv", "82-003 n.mkv",
                                        "102-004 loin.mkv", "101-005 z.mkv"}));
    // Each folder's entries with "." and "..": the tree's own folder (4),
    // "ailleurs" (3), 79 levels of "p" (3 each), the 80th (5), "b" (3), 19
    // more levels (3 each), the 100th (4), "lien" (3).
    EXPECT_EQ(etat.nb_entrees, 4 + 3 + 79 * 3 + 5 + 3 + 19 * 3 + 4 + 3);
}

TEST_F(ParcoursCopie, AuDelaDeLaBorneLesDossiersSontLusDuDisque) {
    for (const char* dossier : {"a", "b", "c", "d", "e"}) {
        arbre.fichier(std::string(dossier) + "/f.mkv");
    }
    for (int i = 0; i < 100; ++i) {
        arbre.fichier("gros/f" + std::to_string(i) + ".mkv");
    }
    arbre.fichier("z.mkv");
    // Room for the small folders and the tree's own, not for "gros".
    TCopieParcours copie(2000);
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1, &copie);
    const std::vector<std::string> depuis_le_disque = lignes();
    ASSERT_EQ(depuis_le_disque.size(), 106u);
    EXPECT_EQ(copie.dossiers(), 6u);
    EXPECT_FALSE(
        copie.lecture(arbre.windows("gros"), identite_repertoire(arbre.windows("gros")).value()));
    EXPECT_LE(copie.octets(), 2000u);

    recommence();
    moteur._stocke_dans_memo(arbre.windows(), ".*", 1, &copie);
    EXPECT_EQ(lignes(), depuis_le_disque);
    // "." and ".." of 7 folders, the 6 sub-folders, 106 files.
    EXPECT_EQ(etat.nb_entrees, 7 * 2 + 6 + 106);
}

TEST_F(ParcoursCopie, SystemesDeFichiersDuNoyauNonEntresAvecLaCopie) {
    arbre.fichier("vrai/f.mkv");
    fs::create_directory_symlink("/proc", arbre.racine / "proc");
    reglages.genre = 1;
    TCopieParcours copie;
    for (int tour = 0; tour < 2; ++tour) {
        recommence();
        moteur._stocke_dans_memo(arbre.windows(), ".*", 1, &copie);
        EXPECT_EQ(lignes(),
                  (std::vector<std::string>{"1-001_rep proc", "1-002_rep vrai", "2-003 f.mkv"}))
            << tour;
        EXPECT_EQ(etat.nb_entrees, 7) << tour;
    }
    // A walk that starts on such a file system leaves nothing of it in the
    // copy: a later mask reaching it by its name must see its file system.
    recommence();
    moteur._stocke_dans_memo("C:\\proc", ".*", 1, &copie);
    EXPECT_FALSE(sorties.memo1.empty());
    EXPECT_FALSE(copie.lecture("C:\\proc", identite_repertoire("C:\\proc").value()).has_value());
}

} // namespace
