// A volume that does not answer (a share that hangs) never holds the window:
// start-up shows the window at once and opens as when the remembered folder
// is missing; a move onto such a folder leaves every control answering and
// a later choice wins; Quit ends the program with the call still stuck. The
// volume is a real FUSE mount whose operations are held on command.
#include "environnement.h"
#include "pendant_marche.h"

#include "montage_lent.h"
#include "platform/chemins/chemins.h"
#include "platform/concurrence/appel_en_fond.h"
#include "platform/concurrence/pool_lecture.h"
#include "window/TSortiesFenetre.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/enregistre_catalogue.h"
#include "window/textes.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using THorloge = std::chrono::steady_clock;

// This test program run again in a mode of its own (see main), and its end.
class TProgrammeEnfant {
public:
    explicit TProgrammeEnfant(std::vector<std::string> options) {
        std::string soi = "/proc/self/exe";
        std::vector<char*> arguments{soi.data()};
        for (std::string& option : options)
            arguments.push_back(option.data());
        arguments.push_back(nullptr);
        if (posix_spawn(&pid, soi.c_str(), nullptr, nullptr, arguments.data(), environ) != 0)
            pid = -1;
        pidfd = pid < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    }
    ~TProgrammeEnfant() {
        if (pid > 0 && !statut) {
            kill(pid, SIGKILL);
            fin(60s);
        }
        if (pidfd >= 0)
            close(pidfd);
    }
    TProgrammeEnfant(const TProgrammeEnfant&) = delete;
    TProgrammeEnfant& operator=(const TProgrammeEnfant&) = delete;

    // The status of the program once it has ended, waited for at most
    // `limite`; nothing when it has not ended by then.
    std::optional<int> fin(std::chrono::milliseconds limite) {
        if (statut || pidfd < 0)
            return statut;
        pollfd attente{pidfd, POLLIN, 0};
        int pret;
        while ((pret = poll(&attente, 1, static_cast<int>(limite.count()))) < 0 && errno == EINTR) {
        }
        if (pret != 1)
            return std::nullopt;
        int s = 0;
        while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
        }
        statut = s;
        return statut;
    }

    // Waits until the program has made the file `chemin`: false when it
    // ended or `limite` passed first.
    bool attend_fichier(const std::string& chemin, std::chrono::milliseconds limite) {
        const THorloge::time_point fin_attente = THorloge::now() + limite;
        while (!std::filesystem::exists(chemin)) {
            if (THorloge::now() >= fin_attente || fin(10ms))
                return false;
        }
        return true;
    }

private:
    pid_t pid = -1;
    int pidfd = -1;
    std::optional<int> statut;
};

// Lets the window's events run until every call begun has ended: the late
// answers have come back, and whatever they would change has had its chance.
void attend_fin_des_appels() {
    const THorloge::time_point limite = THorloge::now() + 30s;
    while (appels_en_cours() > 0 && THorloge::now() < limite)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(appels_en_cours(), 0);
    QApplication::processEvents();
}

TForm1* fenetre_visible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TForm1*>(w); f != nullptr && f->isVisible())
            return f;
    return nullptr;
}

// ~korvex.rep names a folder of a share that hangs. The window comes on
// screen and answers long before that folder could; after 2 s it opens on
// the program folder, silently, as when the remembered folder is missing,
// and the folder's late answer changes nothing.
TEST(VolumeBloque, DemarrageSurUnDossierQuiNeRepondPas) {
    TArbre partage;
    partage.dossier("films");
    partage.fichier("films/a.mkv");
    TMontageLent montage(partage.hote());
    const std::string bloque = chemin_windows(montage.point() + "/films");
    TArbre programme;
    programme.fichier("p.avi");
    programme.dernier_rep(bloque);
    montage.mode("bloque /films");

    TRepondeur repondeur;
    const THorloge::time_point debut = THorloge::now();
    std::optional<THorloge::duration> montree, minuteur, clic;
    // Looks at the screen from the window's events, as a user would.
    TPendantMarche sonde([] { return fenetre_visible() != nullptr; },
                         [&] {
                             montree = THorloge::now() - debut;
                             TForm1* f = fenetre_visible();
                             f->Button5->click();
                             if (f->Memo3->isVisible())
                                 clic = THorloge::now() - debut;
                         });
    QTimer minute;
    minute.setSingleShot(true);
    QObject::connect(&minute, &QTimer::timeout, [&] { minuteur = THorloge::now() - debut; });
    minute.start(50);

    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    const THorloge::duration construction = THorloge::now() - debut;

    ASSERT_TRUE(montree && minuteur && clic);
    EXPECT_LT(*montree, 1s);
    EXPECT_LT(*minuteur, 1s);
    EXPECT_LT(*clic, 1s);
    EXPECT_GE(construction, 2s);
    EXPECT_GE(montage.en_attente(), 1);
    auto comme_sans_dossier = [&] {
        EXPECT_TRUE(repondeur.boites().empty());
        EXPECT_EQ(fenetre->etat.dernier_rep, programme.windows());
        EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), programme.windows());
        EXPECT_EQ(fenetre->FileListBox1->Directory(), programme.windows());
        EXPECT_EQ(fenetre->FileListBox1->elements(),
                  (std::vector<std::string>{"p.avi", "~korvex.rep"}));
        EXPECT_EQ(fenetre->Label1->Caption(), programme.windows());
        EXPECT_EQ(fenetre->Label9->Caption(), programme.windows());
        EXPECT_EQ(fenetre->FilterComboBox1->Filter(), filtre_demarrage);
    };
    comme_sans_dossier();

    montage.mode("normal");
    attend_fin_des_appels();
    comme_sans_dossier();
}

// An installed program whose state folder, where ~korvex.rep and the drive
// letters live, lies on a share that holds the letters file (and with it,
// as a share does, every other name of that folder): the window comes on
// screen and answers at once, and once the letters and ~korvex.rep have
// been waited for a while, start-up goes on as when nothing is remembered:
// the browser opens on the home folder, silently.
TEST(VolumeBloque, DemarrageSurUnDossierDEtatQuiNeRepondPas) {
    TArbre local;
    local.dossier("films");
    local.dossier("maison");
    local.fichier("maison/a.mkv");
    TArbre partage;
    partage.dossier("bin");
    partage.dossier("korvex");
    std::ofstream(partage.hote("korvex/~korvex.rep"), std::ios::binary)
        << local.windows("films") << "\r\n";
    std::ofstream(partage.hote("korvex/~korvex.lecteurs"), std::ios::binary)
        << "D:SOURCE=//nas/films\r\n";
    // The share cannot be written: the program on it is an installed one.
    TMontageLent montage(partage.hote());
    TEnvironnement environnement;
    environnement.fixe("XDG_STATE_HOME", montage.point());
    environnement.fixe("HOME", local.hote("maison"));
    montage.mode("bloque /korvex/~korvex.lecteurs");

    TRepondeur repondeur;
    const THorloge::time_point debut = THorloge::now();
    std::optional<THorloge::duration> montree, minuteur;
    TPendantMarche sonde([] { return fenetre_visible() != nullptr; },
                         [&] { montree = THorloge::now() - debut; });
    QTimer minute;
    minute.setSingleShot(true);
    QObject::connect(&minute, &QTimer::timeout, [&] { minuteur = THorloge::now() - debut; });
    minute.start(50);
    // Should the window's thread itself wait on the file, the share lets it
    // go after a while, so that the test ends and says so.
    std::mutex verrou;
    std::condition_variable construite_cv;
    bool construite = false;
    std::thread secours([&] {
        std::unique_lock garde(verrou);
        construite_cv.wait_for(garde, 20s, [&] { return construite; });
        montage.mode("normal");
    });
    std::unique_ptr<TForm1> fenetre =
        std::make_unique<TForm1>(chemin_windows(montage.point() + "/bin/korvex"));
    const THorloge::duration construction = THorloge::now() - debut;
    {
        std::lock_guard garde(verrou);
        construite = true;
    }
    EXPECT_GE(montage.en_attente(), 1);
    construite_cv.notify_all();
    secours.join();

    ASSERT_TRUE(montree && minuteur);
    EXPECT_LT(*montree, 1s);
    EXPECT_LT(*minuteur, 1s);
    EXPECT_LT(construction, 10s);
    EXPECT_TRUE(repondeur.boites().empty());
    EXPECT_EQ(fenetre->etat.dernier_rep, local.windows("maison"));
    EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), local.windows("maison"));
    EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"a.mkv"});
    EXPECT_EQ(fenetre->Label1->Caption(), local.windows("maison"));
    EXPECT_TRUE(fenetre->DirectoryListBox1->isVisible());
    attend_fin_des_appels();
}

// A remembered folder that says at once that it is there but whose entries
// take longer than start-up's limit (a share far away, a folder of a million
// files): it opens all the same, listed once its entries have come, and
// stays the remembered folder.
TEST(VolumeBloque, DossierMemoriseLuApresLaLimite) {
    TArbre partage;
    partage.dossier("films");
    partage.fichier("films/a.mkv");
    TMontageLent montage(partage.hote());
    const std::string films = chemin_windows(montage.point() + "/films");
    TArbre programme;
    programme.dernier_rep(films);
    // Its entries are examined only: the folder itself answers.
    montage.mode("bloque /films/a.mkv");

    TRepondeur repondeur;
    const THorloge::time_point debut = THorloge::now();
    bool montree = false;
    // Held until the limit of 2 s is well past.
    TPendantMarche liberation(
        [&] { return montage.en_attente() >= 1 && THorloge::now() - debut > 3s; },
        [&] {
            montree = fenetre_visible() != nullptr;
            montage.mode("normal");
        });
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);

    ASSERT_TRUE(liberation.fait());
    EXPECT_TRUE(montree);
    EXPECT_TRUE(repondeur.boites().empty());
    EXPECT_EQ(fenetre->etat.dernier_rep, films);
    EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), films);
    EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"a.mkv"});
    EXPECT_EQ(fenetre->Label1->Caption(), films);
    EXPECT_EQ(fenetre->Label9->Caption(), films);
    attend_fin_des_appels();
}

// A move of the folder list onto a folder that does not answer, "Bureau"
// with a desktop on such a share, or a path applied to the file list there: every control answers
// meanwhile (a timer, STOP, "Aide"), the user picks another folder, which the lists show, and the
// late answer changes nothing.
TEST(VolumeBloque, UnAutreDossierChoisiPendantLAttente) {
    TArbre partage;
    partage.dossier("films");
    partage.fichier("films/a.mkv");
    partage.dossier("Desktop");
    TMontageLent montage(partage.hote());
    const std::string bloque = chemin_windows(montage.point() + "/films");
    TArbre local;
    local.dossier("depart");
    local.dossier("autre");
    local.fichier("autre/b.avi");
    const std::string autre = local.windows("autre");
    struct TCas {
        const char* nom;
        std::function<void(TForm1&)> deplacement;
    };
    const TCas cas[] = {
        {"liste des dossiers",
         [&](TForm1& f) { EXPECT_FALSE(f.DirectoryListBox1->fixe_repertoire(bloque)); }},
        {"Bureau", [](TForm1& f) { f.Button4->click(); }},
        // Gives up with no error of its own: the newer move stands.
        {"chemin appliqué",
         [&](TForm1& f) {
             std::string erreur;
             EXPECT_FALSE(f.FileListBox1->applique_chemin(bloque + "\\*.mkv", erreur));
             EXPECT_EQ(erreur, "");
             EXPECT_EQ(f.FileListBox1->Mask(), "*.*");
         }},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TEnvironnement environnement;
        environnement.fixe("HOME", montage.point());
        environnement.fixe("XDG_CONFIG_HOME", std::nullopt);
        TFenetreSur fenetre(local, "depart");
        montage.mode("bloque");

        bool stop_vu = false;
        bool aide_vue = false;
        TPendantMarche pendant([&] { return montage.en_attente() >= 1; },
                               [&] {
                                   fenetre->Button6->click();
                                   stop_vu =
                                       fenetre->etat.arret_demande && fenetre->Panel3->isVisible();
                                   fenetre->Button5->click();
                                   aide_vue = fenetre->Memo3->isVisible();
                                   EXPECT_TRUE(fenetre->DirectoryListBox1->fixe_repertoire(autre));
                               });
        c.deplacement(*fenetre.fenetre);
        ASSERT_TRUE(pendant.fait());
        EXPECT_TRUE(stop_vu);
        EXPECT_TRUE(aide_vue);
        auto sur_autre = [&] {
            EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), autre);
            EXPECT_EQ(fenetre->FileListBox1->Directory(), autre);
            EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"b.avi"});
            EXPECT_EQ(fenetre->Label9->Caption(), autre);
            EXPECT_EQ(fenetre->DriveComboBox1->Drive(), 'C');
        };
        sur_autre();
        EXPECT_GE(montage.en_attente(), 1);

        montage.mode("normal");
        attend_fin_des_appels();
        sur_autre();
    }
}

// Ctrl+S onto a share that hangs: the window answers while the file is
// being written. (The share is read-only: once it answers, the write fails
// and says so in its box, the one box of the save.)
TEST(VolumeBloque, CatalogueEnregistreSurUnPartageQuiNeRepondPas) {
    TArbre partage;
    partage.dossier("catalogues");
    TMontageLent montage(partage.hote());
    const std::string cible = montage.point() + "/catalogues/catalogue.tsv";
    TArbre local;
    local.dossier("depart");
    TFenetreSur fenetre(local, "depart");
    fenetre->Memo2->remplace({"une ligne"});
    choix_fichier_catalogue_remplace = [&](QWidget*, const std::string&) {
        return std::optional<std::string>(cible);
    };
    montage.mode("bloque /catalogues");

    TRepondeur repondeur;
    bool aide_vue = false;
    TPendantMarche pendant([&] { return montage.en_attente() >= 1; },
                           [&] {
                               fenetre->Button5->click();
                               aide_vue = fenetre->Memo3->isVisible();
                               montage.mode("normal");
                           });
    enregistre_catalogue_fenetre(*fenetre.fenetre);
    choix_fichier_catalogue_remplace = nullptr;
    EXPECT_TRUE(pendant.fait());
    EXPECT_TRUE(aide_vue);
    ASSERT_EQ(repondeur.boites().size(), 1u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::Critical);
    EXPECT_FALSE(std::filesystem::exists(cible));
}

// ~korvex.catalogue names a folder of a share that hangs: Ctrl+S offers its
// dialog while the share still hangs, in the home folder, as when the
// folder is gone; nothing is said about it.
TEST(VolumeBloque, CtrlSQuandLeDossierDuCatalogueNeRepondPas) {
    TArbre partage;
    partage.dossier("catalogues");
    TMontageLent montage(partage.hote());
    TArbre local;
    local.dossier("depart");
    TFenetreSur fenetre(local, "depart");
    std::ofstream(fenetre.programme.hote("~korvex.catalogue"), std::ios::binary)
        << chemin_windows(montage.point() + "/catalogues") << "\r\n";
    fenetre->Memo2->remplace({"une ligne"});
    montage.mode("bloque /catalogues");

    std::optional<std::string> propose;
    int en_attente_au_choix = 0;
    choix_fichier_catalogue_remplace = [&](QWidget*, const std::string& dossier) {
        propose = dossier;
        en_attente_au_choix = montage.en_attente();
        montage.mode("normal");
        return std::optional<std::string>();
    };
    TRepondeur repondeur;
    enregistre_catalogue_fenetre(*fenetre.fenetre);
    choix_fichier_catalogue_remplace = nullptr;
    attend_fin_des_appels();
    ASSERT_TRUE(propose.has_value());
    EXPECT_EQ(*propose, QDir::homePath().toStdString());
    EXPECT_GE(en_attente_au_choix, 1);
    EXPECT_TRUE(repondeur.boites().empty());
}

// Ctrl+S on a list with nothing in it (a reset, or every line wiped) says
// so and asks for no file.
TEST(VolumeBloque, CtrlSSurUneListeVideLeDit) {
    TArbre local;
    local.dossier("depart");
    TFenetreSur fenetre(local, "depart");
    bool dialogue = false;
    choix_fichier_catalogue_remplace = [&](QWidget*, const std::string&) {
        dialogue = true;
        return std::optional<std::string>();
    };
    for (const std::vector<std::string>& lignes :
         {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        fenetre->Memo2->remplace(lignes);
        TRepondeur repondeur;
        enregistre_catalogue_fenetre(*fenetre.fenetre);
        ASSERT_EQ(repondeur.boites().size(), 1u);
        EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::NoIcon);
        EXPECT_EQ(repondeur.boites()[0].texte,
                  "Le catalogue est vide : il n'y a rien à enregistrer.");
    }
    choix_fichier_catalogue_remplace = nullptr;
    EXPECT_FALSE(dialogue);
}

// Quit while a folder does not answer, in a program of its own (see main):
// it ends with its ordinary code while the share still hangs.
TEST(VolumeBloque, QuitterPendantUnAppelBloque) {
    TArbre partage;
    partage.dossier("films");
    TMontageLent montage(partage.hote());
    montage.mode("bloque /films");
    const std::string bloque = chemin_windows(montage.point() + "/films");

    TProgrammeEnfant enfant({"--quitter-pendant-un-appel-bloque", bloque});
    const std::optional<int> statut = enfant.fin(60s);
    ASSERT_TRUE(statut) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*statut));
    EXPECT_EQ(WEXITSTATUS(*statut), 0);
}

// Quit while "Traiter" waits on a reader that the share holds in the kernel,
// in a program of its own (see main): the program ends with its ordinary
// code within the bound of its stores, without running the destructors of
// static objects under that reader (the program says so by ending with 4).
TEST(VolumeBloque, QuitterPendantUneLectureBloquee) {
    // Held from the check of the folder against those processed, or from
    // the walk's reading of its first sub-folder.
    for (const char* bloque : {"/films", "/films/sous"}) {
        SCOPED_TRACE(bloque);
        TArbre partage;
        partage.dossier("films/sous");
        partage.fichier("films/a.mkv");
        partage.fichier("films/sous/b.mkv");
        TMontageLent montage(partage.hote());
        TArbre signaux;
        const std::string films = chemin_windows(montage.point() + "/films");
        TProgrammeEnfant enfant({"--quitter-pendant-une-lecture-bloquee", films, signaux.hote()});
        // The window is open on the folder; only then does the share hang.
        ASSERT_TRUE(enfant.attend_fichier(signaux.hote("pret"), 60s)) << "the window did not open";
        montage.mode(std::string("bloque ") + bloque);
        std::ofstream(signaux.hote("traiter"));
        ASSERT_TRUE(montage.attendre_en_attente(1, 60s));
        std::ofstream(signaux.hote("quitter"));
        const std::optional<int> statut = enfant.fin(60s);
        ASSERT_TRUE(statut) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(*statut));
        EXPECT_EQ(WEXITSTATUS(*statut), 0);
    }
}

} // namespace

// The program whose end the test above watches: the window of main, a move
// onto the folder that does not answer and Quit while it is pending; main
// then ends as the program's does.
int quitter_pendant_un_appel_bloque(const std::string& dossier) {
    int code = 0;
    {
        TArbre programme;
        TForm1 fenetre(programme.windows("korvex"));
        fenetre.show();
        QTimer::singleShot(0, &fenetre,
                           [&] { fenetre.DirectoryListBox1->fixe_repertoire(dossier); });
        TPendantMarche quand_bloque([] { return appels_en_cours() > 0; },
                                    [&] { fenetre.SpeedButton2->click(); });
        code = QApplication::exec();
        fenetre.attend_enregistrements();
    }
    return code;
}

namespace {

// Ends the program with 4 should the destructors of static objects run.
struct TTemoinDestructeurs {
    ~TTemoinDestructeurs() { std::_Exit(4); }
};

} // namespace

// The program whose end QuitterPendantUneLectureBloquee watches: the window
// opened on `dossier` through ~korvex.rep; "Traiter" once the test has made
// the file "traiter" in `signaux`, Quit once it has made "quitter" (the
// share holds a reader by then); main then ends as the program's does.
int quitter_pendant_une_lecture_bloquee(const std::string& dossier, const std::string& signaux) {
    static TTemoinDestructeurs temoin;
    TSortiesFenetre::pause_du_run = [](int) {};
    int code = 0;
    {
        TArbre programme;
        programme.dernier_rep(dossier);
        TForm1 fenetre(programme.windows("korvex"));
        if (fenetre.DirectoryListBox1->Directory() != dossier)
            return 5;
        fenetre.show();
        std::ofstream(signaux + "/pret");
        TPendantMarche traiter([&] { return std::filesystem::exists(signaux + "/traiter"); },
                               [&] { fenetre.SpeedButton1->click(); });
        TPendantMarche quitter(
            [&] {
                return std::filesystem::exists(signaux + "/quitter") &&
                       TPoolLecture::commun().en_cours() > 0;
            },
            [&] { fenetre.SpeedButton2->click(); });
        code = QApplication::exec();
        fenetre.attend_enregistrements();
    }
    return code;
}
