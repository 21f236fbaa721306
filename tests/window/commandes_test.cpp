// The window's commands while no run is under way: the reset and the
// controls that run it, STOP, Esc, Aide, the copy button and Quit.
#include "pendant_marche.h"

#include "platform/texte/locale.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/controles/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string ligne_dessinee = "Liste triée et numérotée copiée dans le presse-papier";

// The reset runs from "Réinitialiser" and from the five option controls
// when the user changes them, never when the program sets a value or an
// edit box is typed in. It empties the lists and the counters that span
// several runs, and leaves the run's totals and the stop request.
TEST(Commandes, ReinitialisationParSesControles) {
    struct TCas {
        const char* nom;
        std::function<void(TForm1&)> action;
        bool reinitialise;
    };
    const TCas cas[] = {
        {"Réinitialiser", [](TForm1& f) { f.SpeedButton_initialisation->click(); }, true},
        {"fichiers acceptés", [](TForm1& f) { f.CheckBox2_fichier_autorise->click(); }, true},
        {"extensions exclues", [](TForm1& f) { f.CheckBox_extension_exclue->click(); }, true},
        {"limite inférieure", [](TForm1& f) { f.CheckBox_taille_limite_inf->click(); }, true},
        {"retouchée",
         [](TForm1& f) {
             f.CheckBox_taille_limite_inf->click(), f.CheckBox_taille_limite_inf->click();
         },
         true},
        {"sorte d'entrées", [](TForm1& f) { f.RadioGroup_que_fic_ou_non->bouton(2)->click(); },
         true},
        {"sous-répertoires", [](TForm1& f) { f.RadioGroup_sous_rep_recursif->bouton(0)->click(); },
         true},
        {"item déjà choisi", [](TForm1& f) { f.RadioGroup_sous_rep_recursif->bouton(1)->click(); },
         false},
        {"case cochée par le programme",
         [](TForm1& f) { f.CheckBox_extension_exclue->setChecked(false); }, false},
        {"item choisi par le programme",
         [](TForm1& f) { f.RadioGroup_que_fic_ou_non->fixe_index(1); }, false},
        {"Edit1 tapé", [](TForm1& f) { QTest::keyClicks(f.Edit1, "5"); }, false},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TArbre programme;
        std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
        fenetre->Memo1->ajoute("1-001\t|ligne");
        fenetre->ListBox1->ajoute("C:\\films");
        fenetre->Label13->Caption("N");
        fenetre->etat.nb_fichiers = 5;
        fenetre->etat.nb_entrees = 7;
        fenetre->etat.nb_exclus = 2;
        fenetre->etat.total_liste_ko = 3000;
        fenetre->etat.total_exclus_ko = 40;
        fenetre->etat.arret_demande = true;

        c.action(*fenetre);

        if (c.reinitialise) {
            EXPECT_TRUE(fenetre->Memo1->lignes().empty());
            EXPECT_TRUE(fenetre->Memo2->lignes().empty());
            EXPECT_TRUE(fenetre->Memo2->toPlainText().isEmpty());
            EXPECT_TRUE(fenetre->ListBox1->elements().empty());
            EXPECT_EQ(fenetre->ListBox1->count(), 0);
            EXPECT_EQ(fenetre->etat.nb_fichiers, 0);
            EXPECT_EQ(fenetre->etat.nb_entrees, 0);
            EXPECT_EQ(fenetre->Label13->Caption(), "0");
            EXPECT_EQ(fenetre->Label28->Caption(),
                      std::string("0 fichiers  0") + separateur_decimal() + "0 Go");
        } else {
            EXPECT_EQ(fenetre->Memo1->lignes().size(), 1u);
            EXPECT_EQ(fenetre->Memo2->lignes(), std::vector<std::string>{ligne_dessinee});
            EXPECT_EQ(fenetre->ListBox1->elements().size(), 1u);
            EXPECT_EQ(fenetre->etat.nb_fichiers, 5);
            EXPECT_EQ(fenetre->etat.nb_entrees, 7);
            EXPECT_EQ(fenetre->Label13->Caption(), "N");
        }
        EXPECT_EQ(fenetre->etat.nb_exclus, 2);
        EXPECT_EQ(fenetre->etat.total_liste_ko, 3000);
        EXPECT_EQ(fenetre->etat.total_exclus_ko, 40);
        EXPECT_TRUE(fenetre->etat.arret_demande);
    }
}

// STOP with no run under way: the notice is painted at once and stays; the
// next run starts with the stop request cleared, walks its whole folder and
// hides the notice at its end.
TEST(Commandes, StopSansRunPuisTraiter) {
    TArbre arbre;
    cree_fichiers(arbre, "dossier", 30, "f", ".mkv", 1024 * 1024);
    TFenetreSur fenetre(arbre, "dossier");
    TCompteurPeinture peinture(fenetre->Panel3);
    fenetre->Button6->click();
    EXPECT_TRUE(fenetre->etat.arret_demande);
    EXPECT_TRUE(fenetre->Panel3->isVisible());
    EXPECT_GT(peinture.peintures(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fenetre->Panel3->isVisible());

    TRepondeur repondeur;
    fenetre->SpeedButton1->click();
    EXPECT_EQ(fenetre->Memo2->lignes().size(), 30u);
    EXPECT_FALSE(fenetre->etat.arret_demande);
    EXPECT_FALSE(fenetre->Panel3->isVisible());
}

// Esc sets the stop request only when no control has the focus, whatever
// Shift, Ctrl and Alt; it shows no notice. Other keys do nothing.
TEST(Commandes, EscSeulementSansControleFocalise) {
    struct TCas {
        const char* nom;
        bool sans_focus;
        Qt::Key touche;
        Qt::KeyboardModifiers modificateurs;
        bool arret;
    };
    const TCas cas[] = {
        {"dans Edit1", false, Qt::Key_Escape, Qt::NoModifier, false},
        {"dans la liste des dossiers", false, Qt::Key_Escape, Qt::NoModifier, false},
        {"sans focus", true, Qt::Key_Escape, Qt::NoModifier, true},
        {"sans focus, Maj Ctrl", true, Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier,
         true},
        {"sans focus, Alt", true, Qt::Key_Escape, Qt::AltModifier, true},
        {"sans focus, une autre touche", true, Qt::Key_A, Qt::NoModifier, false},
    };
    TArbre arbre;
    arbre.dossier("dossier");
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFenetreSur fenetre(arbre, "dossier");
        QWidget* cible = c.nom == std::string("dans Edit1")
                             ? static_cast<QWidget*>(fenetre->Edit1)
                             : static_cast<QWidget*>(fenetre->DirectoryListBox1);
        cible->setFocus();
        if (c.sans_focus) {
            cible->clearFocus();
            cible = fenetre.fenetre.get();
        }
        ASSERT_EQ(QApplication::focusWidget(), c.sans_focus ? nullptr : cible);
        QTest::keyClick(cible, c.touche, c.modificateurs);
        EXPECT_EQ(fenetre->etat.arret_demande, c.arret);
        EXPECT_FALSE(fenetre->Panel3->isVisible());
    }
}

TEST(Commandes, AideMontreEtCache) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    fenetre->Button5->click();
    EXPECT_TRUE(fenetre->Memo3->isVisible());
    fenetre->Button5->click();
    EXPECT_FALSE(fenetre->Memo3->isVisible());
}

// The copy button copies the whole of Memo2 as it is now, the user's edits
// included; an empty Memo2 copies nothing.
TEST(Commandes, RecopieMemo2AvecSesRetouches) {
    TArbre arbre;
    arbre.dossier("dossier");
    TFenetreSur fenetre(arbre, "dossier");
    fenetre->Memo2->remplace({"un", "deux"});
    fenetre->Memo2->setFocus();
    fenetre->Memo2->moveCursor(QTextCursor::End);
    QTest::keyClicks(fenetre->Memo2, "x");
    QTest::keyClick(fenetre->Memo2, Qt::Key_Return);
    QTest::keyClicks(fenetre->Memo2, "ajout");
    QApplication::clipboard()->setText("avant");

    fenetre->SpeedButton3->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "un\r\ndeuxx\r\najout\r\n");
    // The HTML form offered beside it holds the same edited lines, a row each.
    const QString html = QApplication::clipboard()->mimeData()->html();
    EXPECT_EQ(html.count("<tr>"), 3);
    EXPECT_TRUE(html.contains(">deuxx</td></tr>")) << html.toStdString();
    EXPECT_TRUE(html.contains(">ajout</td></tr>")) << html.toStdString();
    EXPECT_EQ(fenetre->Memo2->textCursor().selectedText().size(),
              fenetre->Memo2->toPlainText().size());

    fenetre->SpeedButton_initialisation->click();
    QApplication::clipboard()->setText("avant");
    fenetre->SpeedButton3->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "avant");
}

// Either "Quitter" ends the program's event loop at once when no run is
// under way.
TEST(Commandes, QuitterSansRun) {
    for (bool en_haut : {false, true}) {
        SCOPED_TRACE(en_haut ? "SpeedButton4" : "SpeedButton2");
        TArbre arbre;
        arbre.dossier("dossier");
        TFenetreSur fenetre(arbre, "dossier");
        QToolButton* quitter = en_haut ? fenetre->SpeedButton4 : fenetre->SpeedButton2;
        QTimer::singleShot(0, quitter, [quitter] { quitter->click(); });
        QTimer garde;
        garde.setSingleShot(true);
        QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        garde.start(60000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(fenetre->etat.arret_demande);
        EXPECT_FALSE(fenetre->isVisible());
    }
}

} // namespace
