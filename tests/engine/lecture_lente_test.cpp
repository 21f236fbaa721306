// Walks of a tree behind a FUSE mount that answers late, holds a request or
// fails, as a network share or a failing drive does: the walk reads many
// folders at once, never stops answering, and says what it could not read.
#include "arbre.h"
#include "colonnes.h"
#include "engine/TMoteur.h"
#include "faux.h"
#include "montage_lent.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/utilisateur_ordinaire.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Sets the mount back to normal when a test leaves, so that nothing stays
// held.
struct TRelache {
    const TMontageLent& montage;
    ~TRelache() { montage.mode("normal"); }
};

class LectureLente : public ::testing::Test {
protected:
    LectureLente() {
        reglages.limite = false;
        reglages.rep = reglages.label1 = rep();
        sorties.reglages = &reglages;
    }
    std::string rep() const { return chemin_windows(montage.point() + "/videos"); }
    // Each line as key, folder path (the mount's or the source's replaced by
    // "R"), name, extension and size.
    static std::vector<std::string> lignes(const std::vector<std::string>& memo,
                                           const std::string& racine) {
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
    std::vector<std::string> noms() const { return noms_listes(sorties.memo1); }

    TArbre arbre{"lecture-lente"};
    TMontageLent montage{arbre.racine.string()};
    TRelache relache{montage};
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesEnregistrees sorties;
    TMoteur moteur{etat, reglages, sorties};
};

TEST_F(LectureLente, PartageLentLuEnParalleleDonneLesLignesDuDisque) {
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 4; ++b) {
            const std::string d = "videos/d" + std::to_string(a) + "/s" + std::to_string(b);
            arbre.fichier(d + "/f.mkv", (a + 1) << 20);
            arbre.fichier(d + "/g.avi", 3 << 20);
        }
        arbre.fichier("videos/d" + std::to_string(a) + "/h.mp4", 1 << 20);
    }
    // The same tree walked on the disk itself.
    TEtatTraitement etat_local;
    TReglagesSimples reglages_local = reglages;
    reglages_local.rep = reglages_local.label1 = arbre.windows("videos");
    TSortiesEnregistrees sorties_local;
    TMoteur moteur_local{etat_local, reglages_local, sorties_local};
    moteur_local.SpeedButton1Click();

    // Every request 10 ms late, as on a share 5 ms away.
    montage.mode("delai 10");
    moteur.SpeedButton1Click();
    EXPECT_EQ(lignes(sorties.memo1, rep()), lignes(sorties_local.memo1, arbre.windows("videos")));
    EXPECT_EQ(sorties.memo1.size(), 8u * (4 * 2 + 1));
    EXPECT_EQ(etat.nb_entrees, etat_local.nb_entrees);
    EXPECT_EQ(sorties.messages, sorties_local.messages);
    // Many requests in flight at once, not one after the other.
    EXPECT_GE(montage.en_vol_max(), 8) << montage.en_vol_max();
    EXPECT_TRUE(lecteurs_au_repos());
}

TEST_F(LectureLente, DossierQuiNeRepondPasArreteSansRienEnDonner) {
    arbre.fichier("videos/a/1.mkv");
    arbre.fichier("videos/b/0.mkv");
    arbre.fichier("videos/b/lent/x.mkv");
    arbre.fichier("videos/c/2.mkv");
    // Every name looked up once: the kernel holds a folder's first lookups
    // one after the other, so a held one would hold its neighbours.
    for (const auto& e : fs::recursive_directory_iterator(montage.point())) {
        (void)e.status();
    }
    // Reading "b" examines "lent", which never answers.
    montage.mode("bloque /videos/b/lent");
    int attente = 0;
    sorties.pendant_lecture = [&] {
        if (montage.en_attente() >= 1 && ++attente == 20) {
            etat.arret_demande = true; // STOP, while the walk waits for "b"
        }
    };
    moteur.SpeedButton1Click();
    // The events kept running while "b" was read; what came before it is
    // listed, nothing of it nor after it.
    EXPECT_GE(attente, 20);
    EXPECT_EQ(noms(), (std::vector<std::string>{"1.mkv"}));
    ASSERT_EQ(sorties.messages.size(), 1u);
    EXPECT_EQ(sorties.messages[0], "   Les 1 résultats sont copiés dans le presse-papier\n\n");
    // The walk ended while the request was still held.
    EXPECT_GE(montage.en_attente(), 1);
    EXPECT_GE(TPoolLecture::commun().en_cours(), 1u);
    // Let go, the held reader ends and nothing else is left.
    montage.mode("normal");
    EXPECT_TRUE(lecteurs_au_repos());
}

// Back in "a" from "x", the walk asks whether the path of "a" still leads
// to it: a reader asks the share, never the walk's thread, which keeps
// running the events and hears STOP while the share holds the question.
TEST_F(LectureLente, CheminVerifieAuRetourSansRetenirLesEvenements) {
    arbre.fichier("videos/a/x/1.mkv");
    arbre.fichier("videos/a/z.mkv");
    for (const auto& e : fs::recursive_directory_iterator(montage.point())) {
        (void)e.status();
    }
    sorties.pendant_evenements = [&] {
        if (sorties.memo1.size() == 1 && montage.en_attente() == 0) {
            montage.mode("bloque /videos/a");
        }
    };
    int attente = 0;
    sorties.pendant_lecture = [&] {
        if (montage.en_attente() >= 1 && ++attente == 20) {
            etat.arret_demande = true;
        }
    };
    moteur.SpeedButton1Click();
    EXPECT_GE(attente, 20);
    // Nothing of "a" after the return, its path not known to lead to it.
    EXPECT_EQ(noms(), (std::vector<std::string>{"1.mkv"}));
    ASSERT_EQ(sorties.messages.size(), 1u);
    EXPECT_EQ(sorties.messages[0], "   Les 1 résultats sont copiés dans le presse-papier\n\n");
    montage.mode("normal");
    EXPECT_TRUE(lecteurs_au_repos());
}

TEST_F(LectureLente, VolumeEnEchecNommeDansLeMessage) {
    arbre.fichier("videos/a/1.mkv");
    arbre.fichier("videos/b/x/2.mkv");
    arbre.fichier("videos/b/y.mkv");
    arbre.fichier("videos/c/3.mkv");
    // "x" fails while "b" is read: "b" is not read whole.
    montage.mode("eio /videos/b/x");
    reglages.masques = "*.mkv;*.*";
    moteur.SpeedButton1Click();
    // What could be read is listed; "x" as an entry that cannot be examined.
    EXPECT_EQ(noms(), (std::vector<std::string>{"1.mkv", "y.mkv", "3.mkv", "1.mkv", "x", "y.mkv",
                                                "3.mkv"}));
    ASSERT_EQ(sorties.messages.size(), 1u);
    EXPECT_EQ(sorties.messages[0], "   Les 7 résultats sont copiés dans le presse-papier\n\n"
                                   "   1 dossier n'a pas pu être lu : " +
                                       rep() + "\\b");

    // A share gone altogether: its folder, not a success.
    montage.mode("enotconn");
    reglages.rep = reglages.label1 = rep() + "\\a";
    moteur.SpeedButton1Click();
    ASSERT_EQ(sorties.messages.size(), 2u);
    EXPECT_EQ(sorties.messages[1], "   Les 7 résultats sont copiés dans le presse-papier\n\n"
                                   "   1 dossier n'a pas pu être lu : " +
                                       rep() + "\\a");
    EXPECT_TRUE(lecteurs_au_repos());
}

TEST(LectureRefusee, PermissionRefuseeNEstPasUnEchecDeVolume) {
    TArbre arbre{"refus"};
    arbre.fichier("videos/a/1.mkv");
    arbre.fichier("videos/ferme/2.mkv");
    arbre.fichier("videos/z.mkv");
    fs::permissions(arbre.racine / "videos/ferme", fs::perms::none);
    en_utilisateur_ordinaire({arbre.racine.string()}, [&] {
        TEtatTraitement etat;
        TReglagesSimples reglages;
        reglages.limite = false;
        reglages.rep = reglages.label1 = arbre.windows("videos");
        TSortiesEnregistrees sorties;
        TMoteur moteur{etat, reglages, sorties};
        moteur.SpeedButton1Click();
        EXPECT_EQ(sorties.memo1.size(), 2u);
        ASSERT_EQ(sorties.messages.size(), 1u);
        EXPECT_EQ(sorties.messages[0], "   Les 2 résultats sont copiés dans le presse-papier\n\n");
    });
}

} // namespace
