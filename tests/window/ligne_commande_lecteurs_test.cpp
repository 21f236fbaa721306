// `korvex --catalogue` on drive letters: the letters the window shows, read
// from its file beside the program (or in the state folder of an installed
// program), never written; a letter the window does not show refused before
// any walk. Real volumes (tmpfs) mounted below a home folder of the test's
// own, which the drive rules letter.
#include "../platform/contenu_fichiers.h"
#include "../platform/volume_tmpfs.h"
#include "environnement.h"
#include "outils_fenetre.h"
#include "programme_lance.h"

#include "platform/chemins/lecteurs.h"
#include "window/controles/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names in a folder, and in its folders.
std::vector<std::string> arborescence(const std::string& dossier) {
    std::vector<std::string> noms;
    for (const auto& entree : fs::recursive_directory_iterator(dossier))
        noms.push_back(fs::relative(entree.path(), dossier).string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

// The scene: the window showed `e: [hxB]` and `f: [hxA]`, though hxA's
// mount point sorts first and would take the first free letter.
class LigneCommandeLecteurs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* nom : {"programme", "maison", "travail", "run"})
            essai.dossier(nom);
        // The mount table names the real path.
        racine = fs::canonical(essai.hote()).string();
        maison = racine + "/maison";
        fs::create_directories(maison + "/hxA");
        fs::create_directories(maison + "/hxB");
        hxa.emplace(maison + "/hxA", "size=4m", "hxA");
        hxb.emplace(maison + "/hxB", "size=4m", "hxB");
        if (!hxa->monte() || !hxb->monte())
            GTEST_SKIP() << "mounting a tmpfs needs the super-user";
        fs::create_directories(maison + "/hxA/films");
        fs::create_directories(maison + "/hxB/films");
        ecrit(maison + "/hxA/films/a.mkv", "");
        ecrit(maison + "/hxB/films/b.mkv", "");
        lettres = "E:SOURCE=hxB " + maison + "/hxB F:SOURCE=hxA " + maison + "/hxA\r\n";
    }
    void TearDown() override {
        hxb.reset();
        hxa.reset();
    }

    std::string programme_dans(const std::string& dossier) const {
        fs::copy_file(KORVEX_PROGRAMME, dossier + "/korvex");
        fs::permissions(dossier + "/korvex", fs::perms::owner_all);
        return dossier + "/korvex";
    }

    // The program run from the folder "travail", with no display, a home,
    // a state folder and a runtime folder of the test's own.
    TResultat lance(const std::string& programme, const std::vector<std::string>& arguments) const {
        return ::lance(arguments,
                       {"HOME=" + maison, "XDG_STATE_HOME=" + racine + "/etat",
                        "XDG_RUNTIME_DIR=" + racine + "/run", "LC_ALL=C.UTF-8"},
                       programme, racine + "/travail");
    }

    TArbre essai;
    std::string racine;
    std::string maison;
    std::optional<TVolumeTmpfs> hxa;
    std::optional<TVolumeTmpfs> hxb;
    std::string lettres;
};

TEST_F(LigneCommandeLecteurs, UneLettreDeLaFenetreNommeSonVolume) {
    const std::string programme = programme_dans(racine + "/programme");
    ecrit(racine + "/programme/~korvex.lecteurs", lettres);

    const TResultat f = lance(programme, {"--catalogue", "--sans-taille-min", "F:\\films"});
    EXPECT_EQ(f.code, 0) << f.erreur;
    EXPECT_EQ(f.sortie,
              "1\tF\t:\\\tfilms\ta\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)\r\n");
    EXPECT_EQ(f.erreur, "1 résultat est écrit sur la sortie standard\n");

    // "/" separates as "\" does, the letter in either case; the catalogue
    // file on a lettered volume too.
    const TResultat e = lance(programme, {"--catalogue", "--sans-taille-min", "--sortie",
                                          "E:/catalogue.tsv", "e:/films/"});
    EXPECT_EQ(e.code, 0) << e.erreur;
    EXPECT_EQ(e.sortie, "");
    EXPECT_EQ(e.erreur, "1 résultat est écrit dans E:/catalogue.tsv\n");
    EXPECT_EQ(contenu(maison + "/hxB/catalogue.tsv"),
              "1\tE\t:\\\tfilms\tb\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)\r\n");
    fs::remove(maison + "/hxB/catalogue.tsv");

    // A Linux path goes through C:, on a lettered volume as elsewhere, and
    // so does C: written with "/".
    const std::string attendu_c = "1\tC\t:" + [&] {
        std::string t = maison + "/hxA\\\tfilms";
        std::replace(t.begin(), t.end(), '/', '\\');
        return t;
    }() + "\ta\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)\r\n";
    const TResultat linux =
        lance(programme, {"--catalogue", "--sans-taille-min", "../maison/hxA/films"});
    EXPECT_EQ(linux.code, 0) << linux.erreur;
    EXPECT_EQ(linux.sortie, attendu_c);
    const TResultat c =
        lance(programme, {"--catalogue", "--sans-taille-min", "C:" + maison + "/hxA/films"});
    EXPECT_EQ(c.code, 0) << c.erreur;
    EXPECT_EQ(c.sortie, attendu_c);

    EXPECT_EQ(contenu(racine + "/programme/~korvex.lecteurs"), lettres);
    EXPECT_EQ(arborescence(racine + "/programme"),
              (std::vector<std::string>{"korvex", "~korvex.lecteurs"}));
    EXPECT_EQ(arborescence(maison),
              (std::vector<std::string>{"hxA", "hxA/films", "hxA/films/a.mkv", "hxB", "hxB/films",
                                        "hxB/films/b.mkv"}));
    EXPECT_TRUE(fs::is_empty(racine + "/travail"));
    EXPECT_FALSE(fs::exists(racine + "/etat"));
}

// A letter the window does not show, for a folder or for the catalogue
// file: a wrong argument, refused before the first folder is walked, and no
// file named after it in the working folder.
TEST_F(LigneCommandeLecteurs, UneLettreInconnueEstRefuseeAvantToutParcours) {
    const std::string programme = programme_dans(racine + "/programme");
    ecrit(racine + "/programme/~korvex.lecteurs", lettres);
    const std::string aide = "\nPour l'aide : korvex --catalogue --aide\n";
    const struct {
        std::vector<std::string> arguments;
        std::string debut;
    } cas[] = {
        {{"--catalogue", "F:\\films", "W:\\films"},
         "korvex : le lecteur W: n'existe pas : « W:\\films » (lecteurs : C:, "},
        {{"--catalogue", "--sortie", "w:\\x.tsv", "F:\\films"},
         "korvex : --sortie : le lecteur W: n'existe pas : « w:\\x.tsv » (lecteurs : C:, "},
        {{"--catalogue", "--sortie", "b:/x.tsv", "F:\\films"},
         "korvex : --sortie : le lecteur B: n'existe pas : « b:/x.tsv » (lecteurs : C:, "},
        {{"--catalogue", "F:\\films", "a:"},
         "korvex : le lecteur A: n'existe pas : « a: » (lecteurs : C:, "},
    };
    for (const auto& c : cas) {
        const TResultat r = lance(programme, c.arguments);
        EXPECT_EQ(r.code, 2) << c.debut;
        EXPECT_EQ(r.sortie, "");
        EXPECT_EQ(r.erreur.rfind(c.debut, 0), 0u) << r.erreur;
        // The drives the window shows, whatever else the machine has
        // lettered (from D: on, before and after them).
        EXPECT_NE(r.erreur.find("E:, F:"), std::string::npos) << r.erreur;
        ASSERT_GE(r.erreur.size(), aide.size());
        EXPECT_EQ(r.erreur.substr(r.erreur.size() - aide.size()), aide);
        EXPECT_EQ(r.erreur.find("résultat"), std::string::npos) << r.erreur;
    }
    EXPECT_TRUE(fs::is_empty(racine + "/travail"));
    EXPECT_EQ(contenu(racine + "/programme/~korvex.lecteurs"), lettres);
    EXPECT_EQ(arborescence(racine + "/programme"),
              (std::vector<std::string>{"korvex", "~korvex.lecteurs"}));
}

// An installed program (its folder not writable) reads the letters in the
// state folder, as its window does.
TEST_F(LigneCommandeLecteurs, UnProgrammeInstalleLitLesLettresDuDossierDEtat) {
    TVolumeTmpfs installe(racine + "/programme", "size=1g", "bin");
    ASSERT_TRUE(installe.monte());
    const std::string programme = programme_dans(racine + "/programme");
    ASSERT_TRUE(installe.remonte_lecture_seule());
    fs::create_directories(racine + "/etat/korvex");
    ecrit(racine + "/etat/korvex/~korvex.lecteurs", lettres);

    const TResultat r = lance(programme, {"--catalogue", "--sans-taille-min", "f:"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_EQ(r.sortie,
              "1\tF\t:\\\tfilms\ta\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)\r\n");
    EXPECT_EQ(contenu(racine + "/etat/korvex/~korvex.lecteurs"), lettres);
    EXPECT_EQ(arborescence(racine + "/etat"),
              (std::vector<std::string>{"korvex", "korvex/~korvex.lecteurs"}));
    EXPECT_EQ(arborescence(racine + "/programme"), std::vector<std::string>{"korvex"});
}

// The window started from the same program folder shows those letters: a
// path copied from it names the same folder on the command line.
TEST_F(LigneCommandeLecteurs, LaFenetreMontreLesMemesLettres) {
    programme_dans(racine + "/programme");
    ecrit(racine + "/programme/~korvex.lecteurs", lettres);
    struct TSourcesRendues {
        ~TSourcesRendues() { fixe_sources_lecteurs(sources_lecteurs_machine()); }
    } rendues;
    TEnvironnement environnement;
    environnement.fixe("HOME", maison);
    environnement.fixe("XDG_RUNTIME_DIR", racine + "/run");
    // As at a new start, with this home folder.
    fixe_sources_lecteurs(sources_lecteurs_machine());
    std::vector<std::string> textes;
    {
        std::unique_ptr<TForm1> fenetre =
            std::make_unique<TForm1>(chemin_windows(racine + "/programme/korvex"));
        for (int i = 0; i < fenetre->DriveComboBox1->count(); ++i)
            textes.push_back(fenetre->DriveComboBox1->itemText(i).toStdString());
    }
    EXPECT_NE(std::find(textes.begin(), textes.end(), "e: [hxB]"), textes.end());
    EXPECT_NE(std::find(textes.begin(), textes.end(), "f: [hxA]"), textes.end());
    EXPECT_EQ(contenu(racine + "/programme/~korvex.lecteurs"), lettres);
}

} // namespace
