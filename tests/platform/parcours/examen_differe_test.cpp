// A walk told which plain files it needs the size of examines only those
// (and every folder, link and entry of a kind left unsaid), read ahead or
// folder by folder; the run's copy keeps the others unexamined, and a later
// walk that wants one examines it then. An entry gone before it is examined
// is not given.
#include "montage_lent.h"
#include "platform/dossier_temporaire.h"
#include "platform/examens_comptes.h"
#include "platform/lecteurs_au_repos.h"

#include "platform/concurrence/pool_lecture.h"
#include "platform/parcours/copie_parcours.h"
#include "platform/parcours/descente.h"
#include "platform/parcours/enumeration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool termine_par(std::string_view nom, std::string_view fin) {
    return nom.size() >= fin.size() && nom.substr(nom.size() - fin.size()) == fin;
}

// A tamis that keeps folders and names of one ending.
bool sans_interet(std::string_view nom, std::uint32_t attributs, const void* fin) {
    return (attributs & attr_repertoire) == 0 &&
           !termine_par(nom, *static_cast<const std::string*>(fin));
}

struct TVue {
    std::string chemin;
    std::uint32_t attributs = 0;
    std::uint64_t taille = 0;
    bool examinee = true;
    bool operator==(const TVue&) const = default;
};

// Every entry given ("." and ".." left out) and every entry passed
// (attributs 0), in walk order.
std::vector<TVue> parcours(const std::string& dossier, TCopieParcours* copie,
                           TRappelsDescente rappels, const std::string& fin) {
    std::vector<TVue> vues;
    TDescente descente(dossier, copie, std::move(rappels));
    const TDescente::TTamis tamis{&sans_interet, &fin, 0};
    std::vector<std::size_t> longueurs;
    std::string chemin;
    TEntreeRepertoire entree;
    bool passee = false;
    for (;;) {
        if (!descente.suivante(entree, tamis, passee)) {
            if (longueurs.empty()) {
                break;
            }
            descente.remonte();
            chemin.resize(longueurs.back());
            longueurs.pop_back();
            continue;
        }
        if (passee) {
            vues.push_back({chemin + "/?", 0, 0, true});
            continue;
        }
        if (est_point_ou_points(entree.nom)) {
            continue;
        }
        vues.push_back(
            {chemin + "/" + entree.nom, entree.attributs, entree.taille, entree.examinee});
        if ((entree.attributs & attr_repertoire) != 0 && descente.descend(entree)) {
            longueurs.push_back(chemin.size());
            chemin += "/" + entree.nom;
        }
    }
    return vues;
}

// Files whose name ends in `fin`.
TTailleVoulue voulue_pour(const std::string& fin) {
    return [fin](std::string_view nom) { return termine_par(nom, fin); };
}

class ExamenDiffere : public ::testing::Test {
protected:
    ExamenDiffere() {
        d.dossier("films");
        d.dossier("films/Alien");
        d.fichier("films/Alien/Alien.mkv", std::string(3000, 'x'));
        d.fichier("films/Alien/Alien.nfo", std::string(700, 'x'));
        d.fichier("films/Alien/.cache.nfo", std::string(9, 'x'));
        d.fichier("films/Alien/poster.jpg", std::string(50, 'x'));
        // A folder and a link named like files it turns down: examined.
        d.dossier("films/bonus.jpg");
        d.fichier("films/bonus.jpg/bonus.mkv", std::string(1200, 'x'));
        std::filesystem::create_symlink("Alien/Alien.mkv", d.hote("films/lien.jpg"));
        // A pipe: a kind other than a plain file, examined as ever.
        mkfifo(d.hote("films/tube.jpg").c_str(), 0600);
    }
    ~ExamenDiffere() override {
        lecteurs_au_repos();
        examen_essai.store(nullptr);
    }
    // A walk reading `avance` folders ahead, told that only the files
    // ending in `fin` are wanted (nothing said when empty).
    static TRappelsDescente reglages(std::size_t avance, const std::string& fin = "") {
        TRappelsDescente rappels;
        rappels.lecture_avance = avance;
        if (!fin.empty()) {
            rappels.taille_voulue = voulue_pour(fin);
        }
        return rappels;
    }
    static void compte() { compte_les_examens(); }
    static std::vector<std::string> arrete() {
        EXPECT_TRUE(lecteurs_au_repos());
        return examens_comptes_arretes();
    }

    TDossierTemporaire d;
};

TEST_F(ExamenDiffere, SeulsLesFichiersVoulusSontExamines) {
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        const TRappelsDescente rappels = reglages(avance, ".mkv");
        compte();
        const std::vector<TVue> vues = parcours(d.windows("films"), nullptr, rappels, ".mkv");
        EXPECT_EQ(arrete(), (std::vector<std::string>{"Alien", "Alien.mkv", "bonus.jpg",
                                                      "bonus.mkv", "lien.jpg", "tube.jpg"}));
        EXPECT_EQ(vues, (std::vector<TVue>{
                            {"/Alien", 16, 0, true},
                            {"/Alien/.cache.nfo", 34, 0, false},
                            {"/Alien/Alien.mkv", 32, 3000, true},
                            {"/Alien/Alien.nfo", 32, 0, false},
                            {"/Alien/poster.jpg", 32, 0, false},
                            {"/bonus.jpg", 16, 0, true},
                            {"/bonus.jpg/bonus.mkv", 32, 1200, true},
                            {"/lien.jpg", 32, 3000, true},
                            {"/tube.jpg", 32, 0, true},
                        }));
    }
}

// A folder examined in parts, each shared by readers by the examinations
// it holds: a fifth of its files wanted, each examined once, with its size.
TEST_F(ExamenDiffere, GrandDossierEnParties) {
    d.dossier("grand");
    for (int i = 0; i < 1000; ++i) {
        const std::string film = "grand/film" + std::to_string(1000 + i);
        d.fichier(film + ".mkv", std::string(10, 'x'));
        for (const char* autre : {".nfo", ".srt", "-poster.jpg", "-fanart.jpg"}) {
            d.fichier(film + autre, "y");
        }
    }
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        const TRappelsDescente rappels = reglages(avance, ".mkv");
        compte();
        const std::vector<TVue> vues = parcours(d.windows("grand"), nullptr, rappels, ".mkv");
        const std::vector<std::string> faits = arrete();
        EXPECT_EQ(faits.size(), 1000u);
        EXPECT_EQ(faits.front(), "film1000.mkv");
        EXPECT_EQ(faits.back(), "film1999.mkv");
        ASSERT_EQ(vues.size(), 5000u);
        std::size_t examinees = 0;
        for (const TVue& vue : vues) {
            const bool film = termine_par(vue.chemin, ".mkv");
            EXPECT_EQ(vue.examinee, film) << vue.chemin;
            EXPECT_EQ(vue.taille, film ? 10u : 0u) << vue.chemin;
            examinees += vue.examinee ? 1 : 0;
        }
        EXPECT_EQ(examinees, 1000u);
    }
}

// Without a word of which files are wanted, every entry is examined, as
// ever.
TEST_F(ExamenDiffere, SansRienDireToutEstExamine) {
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        const TRappelsDescente rappels = reglages(avance);
        compte();
        const std::vector<TVue> vues = parcours(d.windows("films"), nullptr, rappels, ".mkv");
        EXPECT_EQ(arrete(), (std::vector<std::string>{".cache.nfo", "Alien", "Alien.mkv",
                                                      "Alien.nfo", "bonus.jpg", "bonus.mkv",
                                                      "lien.jpg", "poster.jpg", "tube.jpg"}));
        EXPECT_EQ(vues.at(1), (TVue{"/Alien/.cache.nfo", 34, 9, true}));
        EXPECT_EQ(vues.at(3), (TVue{"/Alien/Alien.nfo", 32, 700, true}));
    }
}

// A file system whose listings do not say what each entry is (DT_UNKNOWN):
// only an examination tells a file from a folder, so every entry is
// examined, wanted or not, once, and the walk gives what a disk that says
// would; a link is asked about twice (what it is, then where it leads).
TEST_F(ExamenDiffere, ListeSansGenresToutEstExamine) {
    TMontageLent montage(d.hote("films"));
    montage.mode("sans_types");
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        const TRappelsDescente rappels = reglages(avance, ".mkv");
        compte();
        const std::vector<TVue> vues =
            parcours(chemin_windows(montage.point()), nullptr, rappels, ".mkv");
        EXPECT_EQ(arrete(), (std::vector<std::string>{
                                ".cache.nfo", "Alien", "Alien.mkv", "Alien.nfo", "bonus.jpg",
                                "bonus.mkv", "lien.jpg", "lien.jpg", "poster.jpg", "tube.jpg"}));
        EXPECT_EQ(vues, (std::vector<TVue>{
                            {"/Alien", 16, 0, true},
                            {"/Alien/.cache.nfo", 34, 9, true},
                            {"/Alien/Alien.mkv", 32, 3000, true},
                            {"/Alien/Alien.nfo", 32, 700, true},
                            {"/Alien/poster.jpg", 32, 50, true},
                            {"/bonus.jpg", 16, 0, true},
                            {"/bonus.jpg/bonus.mkv", 32, 1200, true},
                            {"/lien.jpg", 32, 3000, true},
                            {"/tube.jpg", 32, 0, true},
                        }));
    }
}

// The copy keeps the files the first walk did not examine; a later walk
// over it examines those it wants, once each, and leaves out one removed
// meanwhile, as an examination of the disk would.
TEST_F(ExamenDiffere, LaCopieGardeLesNonExaminesQuiLeSontEnsuite) {
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        d.fichier("films/Alien/Alien.nfo", std::string(700, 'x'));
        d.fichier("films/Alien/Parti.nfo", std::string(80, 'x'));
        TCopieParcours copie;
        const TRappelsDescente rappels = reglages(avance, ".mkv");
        parcours(d.windows("films"), &copie, rappels, ".mkv");
        EXPECT_EQ(copie.dossiers(), 3u);
        std::filesystem::remove(d.hote("films/Alien/Parti.nfo"));

        compte();
        const std::vector<TVue> vues = parcours(d.windows("films"), &copie, rappels, ".nfo");
        // The file gone is looked at twice: its examination, then whether
        // the name itself is still there (a broken link would be).
        EXPECT_EQ(arrete(),
                  (std::vector<std::string>{".cache.nfo", "Alien.nfo", "Parti.nfo", "Parti.nfo"}));
        EXPECT_EQ(vues, (std::vector<TVue>{
                            {"/Alien", 16, 0, true},
                            {"/Alien/.cache.nfo", 34, 9, true},
                            {"/Alien/?", 0, 0, true},
                            {"/Alien/Alien.nfo", 32, 700, true},
                            {"/Alien/?", 0, 0, true},
                            {"/bonus.jpg", 16, 0, true},
                            {"/bonus.jpg/?", 0, 0, true},
                            {"/?", 0, 0, true},
                            {"/?", 0, 0, true},
                        }));
    }
}

// The readers' examination of a wanted file that is removed just before
// it (the reader's own step, so no race is left to chance): the file is not
// given; a file removed that is not wanted is given unexamined.
TEST_F(ExamenDiffere, FichierEnleveAvantSonExamen) {
    static std::string dossier_alien;
    dossier_alien = d.hote("films/Alien");
    const auto enleve = [](TEtapeLecteur etape, const char* nom) {
        if (etape == TEtapeLecteur::examen &&
            (std::string_view(nom) == "Alien.mkv" || std::string_view(nom) == "poster.jpg")) {
            std::filesystem::remove(dossier_alien + "/" + nom);
        }
    };
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        d.fichier("films/Alien/Alien.mkv", std::string(3000, 'x'));
        d.fichier("films/Alien/poster.jpg", std::string(50, 'x'));
        const TRappelsDescente rappels = reglages(avance, ".mkv");
        panne_lecteur_essai.store(+enleve);
        const std::vector<TVue> vues = parcours(d.windows("films/Alien"), nullptr, rappels, ".mkv");
        EXPECT_TRUE(lecteurs_au_repos());
        panne_lecteur_essai.store(nullptr);
        EXPECT_EQ(vues, (std::vector<TVue>{
                            {"/.cache.nfo", 34, 0, false},
                            {"/Alien.nfo", 32, 0, false},
                            {"/poster.jpg", 32, 0, false},
                        }));
    }
}

} // namespace
