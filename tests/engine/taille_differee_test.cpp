// A processing run examines only the files one of its masks may list (and
// every folder and link), once each, read ahead or folder by folder; the
// lines and their sizes are those of a run that examines everything. A
// file removed before its examination is left out.
#include "arbre.h"
#include "colonnes.h"
#include "platform/examens_comptes.h"
#include "platform/parcours/lecture_avance.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The film folders of a collection: the film, its notice, its subtitles,
// two pictures; a folder and a link named like pictures.
class TailleDifferee : public ::testing::Test {
protected:
    TailleDifferee() {
        arbre.fichier("films/Alien/Alien.mkv", 2500000);
        arbre.fichier("films/Alien/Alien.nfo", 900);
        arbre.fichier("films/Alien/Alien.srt", 30000);
        arbre.fichier("films/Alien/poster.jpg", 70000);
        arbre.fichier("films/Alien/fanart.jpg", 80000);
        arbre.fichier("films/Brazil/Brazil.mkv", 40000);
        arbre.fichier("films/Brazil/Brazil.nfo", 800);
        arbre.fichier("films/Brazil/Brazil.srt", 5000);
        arbre.fichier("films/Brazil/poster.jpg", 60000);
        arbre.fichier("films/Brazil/fanart.jpg", 90000);
        arbre.fichier("films/bonus.jpg/bonus.mkv", 12000);
        std::filesystem::create_symlink("Brazil/Brazil.srt", arbre.racine / "films/lien.jpg");
    }
    ~TailleDifferee() override {
        lecteurs_au_repos();
        examen_essai.store(nullptr);
        panne_lecteur_essai.store(nullptr);
    }

    // One run of `masques` read ahead `avance` wide (0: folder by folder):
    // its lines (name, size text) in listing order, and the host names
    // examined, sorted.
    struct TRun {
        std::vector<std::string> lignes;
        std::vector<std::string> examines;
    };
    TRun lance(const std::string& masques, std::size_t avance) {
        TPosteMoteur poste{arbre.windows("films")};
        poste.reglages.limite = false;
        poste.reglages.masques = masques;
        poste.moteur.fixe_lecture_avance(avance);
        compte_les_examens();
        poste.moteur.SpeedButton1Click();
        EXPECT_TRUE(lecteurs_au_repos());
        TRun run;
        run.examines = examens_comptes_arretes();
        for (const std::string& ligne : poste.sorties.ajouts) {
            const std::vector<std::string> c = colonnes(ligne);
            run.lignes.push_back(c.at(4) + c.at(5) + " " + c.back());
        }
        return run;
    }

    TArbre arbre{"taille-differee"};
};

TEST_F(TailleDifferee, SeulsLesFichiersQuUnMasquePeutListerSontExamines) {
    struct TCas {
        std::string masques;
        std::vector<std::string> lignes;
        std::vector<std::string> examines;
    };
    const std::vector<std::string> dossiers_et_lien = {"Alien", "Brazil", "bonus.jpg", "lien.jpg"};
    const auto avec = [&](std::vector<std::string> fichiers) {
        fichiers.insert(fichiers.end(), dossiers_et_lien.begin(), dossiers_et_lien.end());
        std::sort(fichiers.begin(), fichiers.end());
        return fichiers;
    };
    const std::vector<TCas> cas = {
        {"*.mkv",
         {"Alien.mkv 2 Mo", "bonus.mkv 12 Ko", "Brazil.mkv 40 Ko"},
         avec({"Alien.mkv", "Brazil.mkv", "bonus.mkv"})},
        // The second mask walks the copy: nothing is examined twice.
        {"*.mkv;*.srt",
         {"Alien.mkv 2 Mo", "bonus.mkv 12 Ko", "Brazil.mkv 40 Ko", "Alien.srt 30 Ko",
          "Brazil.srt 5 Ko"},
         avec({"Alien.mkv", "Alien.srt", "Brazil.mkv", "Brazil.srt", "bonus.mkv"})},
        {masques_video,
         {"Alien.mkv 2 Mo", "bonus.mkv 12 Ko", "Brazil.mkv 40 Ko"},
         avec({"Alien.mkv", "Brazil.mkv", "bonus.mkv"})},
        // Any extension: every entry is examined, as ever (the pictures
        // are then turned away by the excluded extensions).
        {"*.*",
         {"Alien.mkv 2 Mo", "Alien.nfo 0 Ko", "Alien.srt 30 Ko", "bonus.mkv 12 Ko",
          "Brazil.mkv 40 Ko", "Brazil.nfo 0 Ko", "Brazil.srt 5 Ko"},
         avec({"Alien.mkv", "Alien.nfo", "Alien.srt", "fanart.jpg", "poster.jpg", "Brazil.mkv",
               "Brazil.nfo", "Brazil.srt", "fanart.jpg", "poster.jpg", "bonus.mkv"})},
    };
    for (const TCas& c : cas) {
        for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
            SCOPED_TRACE(c.masques + " " + std::to_string(avance));
            const TRun run = lance(c.masques, avance);
            EXPECT_EQ(run.lignes, c.lignes);
            EXPECT_EQ(run.examines, c.examines);
        }
    }
}

// A file a mask lists, removed after its folder's names were read and
// before its examination (at the reader's own step, so no race is left to
// chance): not listed, as an entry gone when it is examined is not given.
TEST_F(TailleDifferee, FichierEnleveAvantSonExamenNonListe) {
    static std::string dossier_brazil;
    dossier_brazil = (arbre.racine / "films/Brazil").string();
    const auto enleve = [](TEtapeLecteur etape, const char* nom) {
        if (etape == TEtapeLecteur::examen && std::string_view(nom) == "Brazil.mkv") {
            std::filesystem::remove(dossier_brazil + "/" + nom);
        }
    };
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        arbre.fichier("films/Brazil/Brazil.mkv", 40000);
        panne_lecteur_essai.store(+enleve);
        const TRun run = lance("*.mkv;*.srt", avance);
        panne_lecteur_essai.store(nullptr);
        EXPECT_EQ(run.lignes, (std::vector<std::string>{"Alien.mkv 2 Mo", "bonus.mkv 12 Ko",
                                                        "Alien.srt 30 Ko", "Brazil.srt 5 Ko"}));
    }
}

} // namespace
