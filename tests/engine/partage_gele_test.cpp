// A share that freezes in the middle of a walk, walked again and again: the
// readers it holds in the kernel stay few, and a walk of a local folder
// meanwhile runs at once; read ahead and folder by folder.
#include "arbre.h"
#include "colonnes.h"
#include "montage_lent.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Waits until `condition()`, or fails after a generous deadline.
template <typename TCondition> bool finit_par(TCondition condition) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class PartageGele : public ::testing::TestWithParam<std::size_t> {
protected:
    PartageGele() {
        for (int a = 0; a < 40; ++a) {
            for (int b = 0; b < 4; ++b) {
                arbre.fichier("videos/d" + std::to_string(a) + "/s" + std::to_string(b) + "/f.mkv");
            }
        }
        local.fichier("videos/a/1.mkv");
        local.fichier("videos/b/c/2.mkv");
        local.fichier("videos/3.mkv");
    }
    ~PartageGele() override { montage.mode("normal"); }

    // A walk of the share, stopped once it has waited for it a while:
    // `gele` freezes the share when the walk lists its first line.
    void marche_arretee(bool gele) {
        TPosteMoteur poste{chemin_windows(montage.point() + "/videos")};
        poste.reglages.limite = false;
        poste.moteur.fixe_lecture_avance(GetParam());
        if (gele) {
            poste.sorties.pendant_evenements = [&] {
                if (poste.sorties.memo1.size() == 1 && !gelee) {
                    montage.mode("bloque");
                    gelee = true;
                }
            };
        }
        // Long enough for a reader held by the share to count as stuck.
        const auto debut = std::chrono::steady_clock::now();
        poste.sorties.pendant_lecture = [&] {
            if (gelee &&
                std::chrono::steady_clock::now() - debut > std::chrono::milliseconds(1500)) {
                poste.etat.arret_demande = true;
            }
        };
        poste.moteur.SpeedButton1Click();
        ASSERT_EQ(poste.sorties.messages.size(), 1u);
        EXPECT_EQ(poste.sorties.messages[0].rfind("   Les ", 0), 0u) << poste.sorties.messages[0];
    }

    TArbre arbre{"partage-gele"};
    TArbre local{"local"};
    TMontageLent montage{arbre.racine.string()};
    bool gelee = false;
};

TEST_P(PartageGele, MarchesArreteesNePrennentPasLesLecteurs) {
    TPoolLecture& pool = TPoolLecture::commun();
    const std::size_t avant = pool.bloques();
    marche_arretee(true);
    ASSERT_TRUE(gelee);
    // The reads the freeze caught are stuck, once a second has passed over
    // each.
    ASSERT_TRUE(finit_par([&] {
        pool.entretien();
        return pool.bloques() > avant && pool.bloques() == pool.au_travail();
    }));
    const std::size_t pris = pool.bloques();
    for (int fois = 0; fois < 6; ++fois) {
        marche_arretee(false);
    }
    // Walked again and again, the share holds no more than a few readers
    // besides.
    EXPECT_LE(pool.bloques(), pris + 4);

    // A local folder is walked meanwhile, read ahead as usual.
    TPosteMoteur poste{local.windows("videos")};
    poste.reglages.limite = false;
    poste.moteur.fixe_lecture_avance(GetParam());
    poste.moteur.SpeedButton1Click();
    EXPECT_EQ(noms_listes(poste.sorties.memo1),
              (std::vector<std::string>{"3.mkv", "1.mkv", "2.mkv"}));
    ASSERT_EQ(poste.sorties.messages.size(), 1u);
    EXPECT_EQ(poste.sorties.messages[0],
              "   Les 3 résultats sont copiés dans le presse-papier\n\n");

    // Thawed, every held reader comes back.
    montage.mode("normal");
    EXPECT_TRUE(lecteurs_au_repos());
    EXPECT_TRUE(finit_par([&] { return pool.bloques() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(, PartageGele, ::testing::Values(std::size_t{0}, std::size_t{32}),
                         [](const auto& info) {
                             return info.param == 0 ? "DossierParDossier" : "LuEnAvance";
                         });

} // namespace
