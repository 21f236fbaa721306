// Walks whose folders the readers read ahead: the same lines, in the same
// order, as walks that read each folder when they enter it; a stop and the
// listing limit leave no read behind.
#include "arbre.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Folders read ahead `avance` wide, or each when the walk enters it (0).
struct TPoste : TPosteMoteur {
    TPoste(const std::string& rep, std::size_t avance) : TPosteMoteur(rep) {
        reglages.limite = false;
        moteur.fixe_lecture_avance(avance);
    }
};

class LectureAvance : public ::testing::Test {
protected:
    LectureAvance() {
        // Folders wide and deep, files of every mask, names whose order
        // differs from their creation.
        for (int a = 0; a < 6; ++a) {
            const std::string d = "videos/d" + std::to_string(5 - a);
            arbre.fichier(d + "/z.mkv", 1 << 20);
            arbre.fichier(d + "/A.avi", 2 << 20);
            for (int b = 0; b < 4; ++b) {
                const std::string s = d + "/s" + std::to_string(b);
                arbre.fichier(s + "/e.mp4", 3 << 20);
                arbre.fichier(s + "/f.ts");
                arbre.fichier(s + "/p/q/fond.webm", 4 << 20);
            }
        }
        arbre.fichier("videos/racine.mkv");
    }
    // The same run read ahead and read folder by folder; `prepare` sets
    // both up, `pendant` runs in their event pumps.
    void compare(const std::function<void(TPoste&)>& prepare,
                 const std::function<void(TPoste&)>& pendant) {
        TPoste avance{arbre.windows("videos"), 32};
        TPoste pas_a_pas{arbre.windows("videos"), 0};
        for (TPoste* poste : {&avance, &pas_a_pas}) {
            prepare(*poste);
            poste->sorties.pendant_evenements = [poste, &pendant] { pendant(*poste); };
            poste->moteur.SpeedButton1Click();
            EXPECT_TRUE(lecteurs_au_repos());
        }
        EXPECT_EQ(avance.sorties.ajouts, pas_a_pas.sorties.ajouts);
        EXPECT_EQ(avance.sorties.memo2, pas_a_pas.sorties.memo2);
        EXPECT_EQ(avance.sorties.messages, pas_a_pas.sorties.messages);
        EXPECT_EQ(avance.sorties.labels13, pas_a_pas.sorties.labels13);
        EXPECT_EQ(avance.etat.nb_entrees, pas_a_pas.etat.nb_entrees);
        EXPECT_EQ(avance.etat.nb_fichiers, pas_a_pas.etat.nb_fichiers);
    }

    TArbre arbre{"lecture-avance"};
};

TEST_F(LectureAvance, UnEtTreizeMasquesDonnentLesMemesLignes) {
    for (const std::string& masques : {std::string("*.*"), masques_video}) {
        SCOPED_TRACE(masques);
        compare([&](TPoste& p) { p.reglages.masques = masques; }, [](TPoste&) {});
    }
}

TEST_F(LectureAvance, ArretAuKiemeEntreeDonneLesMemesLignes) {
    for (const std::string& masques : {std::string("*.*"), masques_video}) {
        for (const std::int64_t k : {1, 2, 7, 30, 95, 180, 400}) {
            SCOPED_TRACE(masques + " " + std::to_string(k));
            compare([&](TPoste& p) { p.reglages.masques = masques; },
                    [k](TPoste& p) {
                        if (p.etat.nb_entrees == k) {
                            p.etat.arret_demande = true;
                        }
                    });
        }
    }
}

TEST_F(LectureAvance, UnDossierLuEnPlusieursPartiesDonneLesMemesLignes) {
    // Wider than a part of the readers: sub-folders and files on both sides
    // of each part's end; the 13 masks walk it again from the run's copy.
    for (int i = 0; i < 9000; ++i) {
        const std::string nom = "videos/large/f" + std::to_string(i);
        arbre.fichier(nom + (i % 3 == 0 ? ".mkv" : ".txt"), 1 << 20);
        if (i % 1500 == 0) {
            arbre.fichier(nom + "d/dedans.avi", 1 << 20);
        }
    }
    for (const std::string& masques : {std::string("*.*"), masques_video}) {
        SCOPED_TRACE(masques);
        compare([&](TPoste& p) { p.reglages.masques = masques; }, [](TPoste&) {});
    }
}

TEST_F(LectureAvance, LimiteDe1050DonneLesMemesLignes) {
    for (const std::int32_t avant : {1049, 1040, 1020}) {
        SCOPED_TRACE(avant);
        compare([&](TPoste& p) { p.etat.nb_fichiers = avant; }, [](TPoste&) {});
    }
}

} // namespace
