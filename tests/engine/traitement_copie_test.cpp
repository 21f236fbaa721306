// A run walks its later masks from what its first mask read: everything it
// shows must be what walking the disk again for each mask shows.
#include "arbre.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

// The 13 masks, with the run's copy or walking the disk for each mask.
struct TPoste : TPosteMoteur {
    TPoste(const std::string& rep, bool avec_copie) : TPosteMoteur(rep) {
        reglages.masques = masques_video;
        if (!avec_copie) {
            moteur.fixe_borne_copie(0);
        }
    }
};

void attend_memes_resultats(const TPoste& copie, const TPoste& disque) {
    EXPECT_EQ(copie.sorties.ajouts, disque.sorties.ajouts);
    EXPECT_EQ(copie.sorties.memo1, disque.sorties.memo1);
    EXPECT_EQ(copie.sorties.memo2, disque.sorties.memo2);
    EXPECT_EQ(copie.sorties.labels13, disque.sorties.labels13);
    EXPECT_EQ(copie.sorties.labels28, disque.sorties.labels28);
    EXPECT_EQ(copie.sorties.label7, disque.sorties.label7);
    EXPECT_EQ(copie.sorties.listbox1, disque.sorties.listbox1);
    EXPECT_EQ(copie.sorties.presse_papiers, disque.sorties.presse_papiers);
    EXPECT_EQ(copie.sorties.messages, disque.sorties.messages);
    EXPECT_EQ(copie.sorties.nb_evenements, disque.sorties.nb_evenements);
    EXPECT_EQ(copie.etat.nb_fichiers, disque.etat.nb_fichiers);
    EXPECT_EQ(copie.etat.nb_entrees, disque.etat.nb_entrees);
    EXPECT_EQ(copie.etat.nb_exclus, disque.etat.nb_exclus);
    EXPECT_EQ(copie.etat.total_liste_ko, disque.etat.total_liste_ko);
    EXPECT_EQ(copie.etat.total_exclus_ko, disque.etat.total_exclus_ko);
    EXPECT_EQ(copie.etat.arret_demande, disque.etat.arret_demande);
}

class TraitementCopie : public ::testing::Test {
protected:
    TraitementCopie() {
        const std::uintmax_t mo20 = 20 << 20;
        arbre.fichier("videos/a.mkv", mo20);
        arbre.fichier("videos/b.AVI", mo20);
        arbre.fichier("videos/petit.mp4", 1 << 20); // under the floor of 10 Mo
        arbre.fichier("videos/notes.txt", mo20);
        arbre.fichier("videos/DVD/VIDEO_TS/VTS_01_1.VOB", mo20); // an accepted name
        arbre.fichier("videos/DVD/VIDEO_TS/VTS_01_2.VOB", mo20); // an excluded extension
        arbre.fichier("videos/series/s1/e1.mp4", mo20);
        arbre.fichier("videos/series/s1/e2.ts", mo20);
        arbre.fichier("videos/series/s1/e3.webm", mo20);
        arbre.fichier("videos/series/s2/e1.flv", mo20);
        arbre.fichier("videos/series/s2/e2.asf", mo20);
        arbre.fichier("videos/series/s2/.cache/e2.wmv", mo20);
        arbre.fichier("videos/z/x.mov", mo20);
        arbre.fichier("videos/z/y.mpg", mo20);
        arbre.fichier("videos/z/w.rmvb", mo20);
        arbre.fichier("videos/z/image.nrg", mo20);
        for (int i = 0; i < 30; ++i) {
            arbre.fichier("videos/z/beaucoup/f" + std::to_string(i) + ".mkv", mo20);
        }
        // A link to a folder off the way down is walked; one back up is not.
        fs::create_directory_symlink("series/s2", arbre.racine / "videos" / "lien_s2");
        fs::create_directory_symlink("..", arbre.racine / "videos" / "z" / "retour");
        arbre.fichier("autres/c.mkv", mo20);
        arbre.fichier("autres/sous/d.avi", mo20);
    }

    // The same run twice: from the copy, and from the disk at every mask.
    // `pendant` runs inside the event pump of each.
    void compare(const std::function<void(TPoste&)>& prepare,
                 const std::function<void(TPoste&)>& pendant) {
        for (TPoste* poste : {&avec_copie, &sans_copie}) {
            prepare(*poste);
            poste->sorties.pendant_evenements = [poste, &pendant] { pendant(*poste); };
            poste->moteur.SpeedButton1Click();
        }
        attend_memes_resultats(avec_copie, sans_copie);
    }

    TArbre arbre{"copie"};
    TPoste avec_copie{arbre.windows("videos"), true};
    TPoste sans_copie{arbre.windows("videos"), false};
};

TEST_F(TraitementCopie, TreizeMasquesDonnentLesMemesResultats) {
    compare([](TPoste&) {}, [](TPoste&) {});
    // 82 entries a walk, "." and ".." included: 10 in videos, 3 and 4 in
    // DVD, 8 through lien_s2, 4 + 5 + 8 in series, 8 + 32 in z.
    EXPECT_EQ(avec_copie.etat.nb_entrees, 13 * 82);
    // a.mkv, 30 in beaucoup, b.AVI, VTS_01_1.VOB, three .mp4 .ts .webm in
    // s1, .flv .asf .wmv in s2 and again through lien_s2, .mov .mpg .rmvb
    // .nrg in z.
    EXPECT_EQ(
        avec_copie.sorties.messages,
        (std::vector<std::string>{"   Les 46 résultats sont copiés dans le presse-papier\n\n"
                                  "   1 fichier exclu car inférieur en taille à 10 Mo     \n\n"
                                  "     ce qui représente 1 Mo"}));
    EXPECT_EQ(avec_copie.sorties.label7, "*.NRG");
}

TEST_F(TraitementCopie, ArretPendantLeKiemeMasqueDonneLeMemeResultat) {
    // The stop comes at the n-th event pass of the k-th mask (83 passes a
    // mask: 82 entries, then the run's own): at its first entry, inside
    // sub-folders, after its last entry, after the first mask's walk.
    struct TCas {
        std::string masque;
        int passage;
    };
    const TCas cas[] = {{"*.MKV", 1}, {"*.MKV", 25}, {"*.MKV", 83}, {"*.AVI", 1}, {"*.AVI", 40},
                        {"*.VOB", 3}, {"*.TS", 60},  {"*.NRG", 17}, {"*.NRG", 82}};
    for (const TCas& c : cas) {
        TPoste copie(arbre.windows("videos"), true);
        TPoste disque(arbre.windows("videos"), false);
        for (TPoste* poste : {&copie, &disque}) {
            int passages = 0;
            poste->sorties.pendant_evenements = [poste, passages, &c]() mutable {
                if (poste->sorties.label7 == c.masque && ++passages == c.passage) {
                    poste->etat.arret_demande = true;
                }
            };
            poste->moteur.SpeedButton1Click();
        }
        SCOPED_TRACE(c.masque + " " + std::to_string(c.passage));
        EXPECT_EQ(copie.sorties.label7, c.masque);
        EXPECT_TRUE(copie.etat.arret_demande);
        attend_memes_resultats(copie, disque);
    }
}

TEST_F(TraitementCopie, SousDossiersActivesEnCoursDeTraitementLusDuDisque) {
    compare([](TPoste& poste) { poste.reglages.recursif = 0; },
            [](TPoste& poste) {
                if (poste.sorties.label7 == "*.AVI") {
                    poste.reglages.recursif = 1;
                }
            });
    // .MKV in the folder alone: a.mkv; from .AVI on, the whole tree.
    EXPECT_EQ(avec_copie.etat.nb_fichiers, 16);
    EXPECT_EQ(std::count_if(avec_copie.sorties.memo1.begin(), avec_copie.sorties.memo1.end(),
                            [](const std::string& l) { return l.find("\tf1\t.mkv") != l.npos; }),
              0);
    EXPECT_EQ(std::count_if(avec_copie.sorties.memo1.begin(), avec_copie.sorties.memo1.end(),
                            [](const std::string& l) { return l.find("\te1\t.flv") != l.npos; }),
              2);
}

TEST_F(TraitementCopie, AutreDossierChoisiEnCoursDeTraitementLuDuDisque) {
    compare([](TPoste&) {},
            [this](TPoste& poste) {
                if (poste.sorties.label7 == "*.VOB") {
                    poste.reglages.rep = arbre.windows("autres");
                }
            });
    // The walk under way keeps its folder: .MKV, .AVI and .VOB in videos,
    // then nothing of the later masks in autres.
    EXPECT_EQ(avec_copie.etat.nb_fichiers, 33);
    EXPECT_EQ(avec_copie.sorties.reps_enregistres,
              (std::vector<std::string>{arbre.windows("autres")}));
}

TEST_F(TraitementCopie, SecondTraitementImbriqueGardeSaPropreCopie) {
    compare([](TPoste&) {},
            [this](TPoste& poste) {
                // A second "Traiter" on another folder, from inside the walk
                // of the third mask, once.
                if (poste.sorties.label7 == "*.VOB" &&
                    poste.reglages.rep != arbre.windows("autres")) {
                    poste.reglages.rep = poste.reglages.label1 = arbre.windows("autres");
                    poste.reglages.masques = "*.mkv;*.avi";
                    poste.moteur.SpeedButton1Click();
                    poste.reglages.masques = masques_video;
                    poste.reglages.rep = arbre.windows("videos");
                }
            });
    EXPECT_EQ(avec_copie.sorties.listbox1,
              (std::vector<std::string>{arbre.windows("videos"), arbre.windows("autres")}));
    // The outer run lists its last eleven masks after the 34 entries the
    // inner one ends with; the inner one zeroed what the floor left out, so
    // the outer one counts only what came after.
    EXPECT_EQ(
        avec_copie.sorties.messages,
        (std::vector<std::string>{"   Les 34 résultats sont copiés dans le presse-papier\n\n",
                                  "   Les 48 résultats sont copiés dans le presse-papier\n\n"
                                  "   1 fichier exclu car inférieur en taille à 10 Mo     \n\n"
                                  "     ce qui représente 1 Mo"}));
}

TEST_F(TraitementCopie, LesMasquesSuivantsNeRelisentPasLeDossierDejaLu) {
    // Once the first mask has read it, a sub-folder removed from the disk is
    // still walked from the run's copy.
    bool retire = false;
    avec_copie.sorties.pendant_evenements = [&] {
        if (!retire && avec_copie.sorties.label7 == "*.MKV") {
            retire = true;
            fs::remove_all(arbre.racine / "videos" / "z" / "beaucoup");
        }
    };
    avec_copie.reglages.masques = "*.avi;*.mkv";
    avec_copie.moteur.SpeedButton1Click();
    EXPECT_TRUE(retire);
    EXPECT_EQ(avec_copie.etat.nb_fichiers, 32);

    // The next run reads the disk again.
    avec_copie.moteur.SpeedButton_initialisationClick();
    avec_copie.moteur.SpeedButton1Click();
    EXPECT_EQ(avec_copie.etat.nb_fichiers, 2);
}

} // namespace
