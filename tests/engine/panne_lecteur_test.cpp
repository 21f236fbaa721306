// A reader that fails (out of memory, an error of its own) while it opens a
// folder or examines a part of its entries: the walk still ends, lists what
// was read, and says which folder could not be read, folders read ahead or
// read one at a time alike.
#include "arbre.h"
#include "colonnes.h"
#include "platform/parcours/lecture_avance.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// The failure the readers meet: at which step, on which host name, what
// is thrown. Set before a walk, read by the readers during it.
struct TPanne {
    TEtapeLecteur etape = TEtapeLecteur::ouverture;
    std::string nom;
    bool memoire = true; // std::bad_alloc, else std::runtime_error
};
TPanne panne_voulue;
std::atomic<int> pannes_faites{0};

void panne(TEtapeLecteur etape, const char* nom) {
    if (etape == panne_voulue.etape && panne_voulue.nom == nom) {
        ++pannes_faites;
        if (panne_voulue.memoire) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("panne");
    }
}

// Puts the readers back to normal once they have nothing left, whatever the
// test did.
struct TSansPanne {
    ~TSansPanne() {
        lecteurs_au_repos();
        panne_lecteur_essai.store(nullptr);
    }
};

class PanneLecteur : public ::testing::Test {
protected:
    PanneLecteur() {
        arbre.fichier("videos/a/1.mkv");
        arbre.fichier("videos/b/x/2.mkv");
        arbre.fichier("videos/b/3.mkv");
        arbre.fichier("videos/c/4.mkv");
        // A folder examined in several parts by several readers.
        for (int i = 0; i < 300; ++i) {
            arbre.fichier("videos/large/f" + std::to_string(1000 + i) + ".mkv");
        }
    }

    // Walks "videos" read ahead `avance` wide (0: folder by folder) with
    // the readers failing as `voulue` says; the message of the run.
    std::string marche(std::size_t avance, const TPanne& voulue, TPosteMoteur& poste) {
        panne_voulue = voulue;
        pannes_faites = 0;
        panne_lecteur_essai.store(&panne);
        poste.reglages.limite = false;
        poste.moteur.fixe_lecture_avance(avance);
        // A walk that waits for ever is stopped after a long while, so that
        // it fails here rather than hangs.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        poste.sorties.pendant_lecture = [&poste, limite] {
            if (std::chrono::steady_clock::now() > limite) {
                poste.etat.arret_demande = true;
            }
        };
        poste.moteur.SpeedButton1Click();
        EXPECT_TRUE(lecteurs_au_repos());
        panne_lecteur_essai.store(nullptr);
        EXPECT_GE(pannes_faites.load(), 1);
        return poste.sorties.messages.size() == 1 ? poste.sorties.messages[0] : std::string();
    }

    TArbre arbre{"panne-lecteur"};
    TSansPanne sans_panne;
};

// A sub-folder whose reader fails before it is opened: not entered, named in
// the message; the other folders listed.
TEST_F(PanneLecteur, OuvertureQuiEchoueNommeeDansLeMessage) {
    for (const bool memoire : {true, false}) {
        for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
            SCOPED_TRACE(std::to_string(memoire) + " " + std::to_string(avance));
            TPosteMoteur poste{arbre.windows("videos")};
            const std::string message =
                marche(avance, {TEtapeLecteur::ouverture, "b", memoire}, poste);
            EXPECT_EQ(message, "   Les 302 résultats sont copiés dans le presse-papier\n\n"
                               "   1 dossier n'a pas pu être lu : " +
                                   arbre.windows("videos") + "\\b");
            const auto noms = noms_listes(poste.sorties.memo1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "1.mkv"), 1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "4.mkv"), 1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "3.mkv"), 0);
        }
    }
}

// The starting folder's reader fails: nothing listed, the folder named.
TEST_F(PanneLecteur, DossierDeDepartQuiEchoue) {
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        TPosteMoteur poste{arbre.windows("videos")};
        const std::string message = marche(avance, {TEtapeLecteur::ouverture, "", true}, poste);
        EXPECT_EQ(message, "   Les 0 résultats sont copiés dans le presse-papier\n\n"
                           "   1 dossier n'a pas pu être lu : " +
                               arbre.windows("videos"));
        EXPECT_TRUE(poste.sorties.memo1.empty());
    }
}

// One part of a large folder fails on its reader: the walk ends, lists the
// entries of the other parts, and names the folder as not read whole.
TEST_F(PanneLecteur, PartieDExamenQuiEchoue) {
    for (const bool memoire : {true, false}) {
        for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
            SCOPED_TRACE(std::to_string(memoire) + " " + std::to_string(avance));
            TPosteMoteur poste{arbre.windows("videos")};
            // The 151st entry: in the second part of 128.
            const std::string message =
                marche(avance, {TEtapeLecteur::examen, "f1150.mkv", memoire}, poste);
            const std::string fin =
                "   1 dossier n'a pas pu être lu : " + arbre.windows("videos") + "\\large";
            ASSERT_GE(message.size(), fin.size());
            EXPECT_EQ(message.substr(message.size() - fin.size()), fin);
            const auto noms = noms_listes(poste.sorties.memo1);
            // The first part and the third are listed whole; the failed
            // one stops at the entry that failed.
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "f1000.mkv"), 1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "f1149.mkv"), 1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "f1150.mkv"), 0);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "f1299.mkv"), 1);
            EXPECT_EQ(std::count(noms.begin(), noms.end(), "4.mkv"), 1);
        }
    }
}

std::size_t descripteurs_ouverts() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

// Whatever fails, every descriptor a reader opened is closed once the walk
// and its readers are done: none leaks, none is closed for another.
TEST_F(PanneLecteur, AucunDescripteurNeResteOuvert) {
    const TPanne pannes[] = {
        {TEtapeLecteur::ouverture, "b", true},
        {TEtapeLecteur::ouverture, "", false},
        {TEtapeLecteur::examen, "f1150.mkv", true},
        {TEtapeLecteur::examen, "1.mkv", false},
    };
    const std::size_t avant = descripteurs_ouverts();
    for (const TPanne& p : pannes) {
        for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
            SCOPED_TRACE(p.nom + " " + std::to_string(avance));
            {
                TPosteMoteur poste{arbre.windows("videos")};
                EXPECT_NE(marche(avance, p, poste).find("1 dossier n'a pas pu être lu : "),
                          std::string::npos);
            }
            EXPECT_TRUE(lecteurs_au_repos());
            EXPECT_EQ(descripteurs_ouverts(), avant);
        }
    }
}

} // namespace
