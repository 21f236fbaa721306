// A volume that does not answer (a share that hangs) never holds the window:
// start-up shows the window at once and opens as when the remembered folder
// is missing; a move onto such a folder leaves every control answering and
// a later choice wins; Quit ends the program with the call still stuck. The
// volume is a real FUSE mount whose operations are held on command.
#include "environnement.h"
#include "pendant_marche.h"

#include "montage_lent.h"
#include "platform/appel_en_fond.h"
#include "platform/chemins.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TPanel.h"
#include "window/textes.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using THorloge = std::chrono::steady_clock;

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

// Quit while a folder does not answer, in a program of its own (see main):
// it ends with its ordinary code while the share still hangs.
TEST(VolumeBloque, QuitterPendantUnAppelBloque) {
    TArbre partage;
    partage.dossier("films");
    TMontageLent montage(partage.hote());
    montage.mode("bloque /films");
    const std::string bloque = chemin_windows(montage.point() + "/films");

    std::string soi = "/proc/self/exe";
    std::string option = "--quitter-pendant-un-appel-bloque";
    char* arguments[] = {soi.data(), option.data(), const_cast<char*>(bloque.c_str()), nullptr};
    pid_t enfant = -1;
    ASSERT_EQ(posix_spawn(&enfant, soi.c_str(), nullptr, nullptr, arguments, environ), 0);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, enfant, 0));
    ASSERT_GE(pidfd, 0);
    pollfd attente{pidfd, POLLIN, 0};
    int pret;
    while ((pret = poll(&attente, 1, 60000)) < 0 && errno == EINTR) {
    }
    close(pidfd);
    if (pret == 0)
        kill(enfant, SIGKILL);
    int statut = 0;
    while (waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {
    }
    ASSERT_EQ(pret, 1) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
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
