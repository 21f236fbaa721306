// Folder navigation and mask entry: the key releases of the mask box,
// Valider, Enter as the window's default button, "Bureau" and the Ctrl key
// in the folder list.
#include "environnement.h"
#include "pendant_marche.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TRadioGroup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

namespace {

const std::string ligne_dessinee = "Liste triée et numérotée copiée dans le presse-papier";

void arbre_masques(const TArbre& arbre) {
    arbre.dossier("racine/sous");
    arbre.fichier("racine/a.mkv");
    arbre.fichier("racine/b.avi");
    arbre.fichier("racine/c.txt");
    arbre.fichier("racine/sous/x.mkv");
    arbre.fichier("racine/sous/y.avi");
}

void relache(QWidget* cible, Qt::Key touche, bool repetee) {
    QKeyEvent evenement(QEvent::KeyRelease, touche, Qt::NoModifier, QString(), repetee);
    QApplication::sendEvent(cible, &evenement);
}

// Label7 follows the mask box on every real release; the release of Enter
// applies the text unchanged as the file list's mask and refreshes Label1
// and Label2. With Shift, Valider does not run first.
TEST(SaisieMasque, RelachementDesTouches) {
    TArbre arbre;
    arbre_masques(arbre);
    TFenetreSur fenetre(arbre, "racine");
    int valider = 0;
    QObject::connect(fenetre->Button1, &QPushButton::clicked, [&] { ++valider; });
    // Label1 keeps the folder of the last refresh.
    fenetre->DirectoryListBox1->fixe_repertoire(arbre.windows("racine/sous"));
    ASSERT_EQ(fenetre->Label1->Caption(), arbre.windows("racine"));

    fenetre->FileEdit->setFocus();
    fenetre->FileEdit->clear();
    QTest::keyClicks(fenetre->FileEdit, "mkv");
    EXPECT_EQ(fenetre->Label7->Caption(), "mkv");
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.*");
    // A held key repeats its release too: that is no release of the key.
    fenetre->FileEdit->setText("autre");
    relache(fenetre->FileEdit, Qt::Key_V, true);
    EXPECT_EQ(fenetre->Label7->Caption(), "mkv");
    relache(fenetre->FileEdit, Qt::Key_Return, true);
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.*");

    fenetre->FileEdit->setText("x.*");
    QTest::keyClick(fenetre->FileEdit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(valider, 0);
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "x.*");
    EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"x.mkv"});
    EXPECT_EQ(fenetre->Label7->Caption(), "x.*");
    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine/sous"));
    EXPECT_EQ(fenetre->Label2->Caption(), "1 fichiers dans rep. courant");
    EXPECT_EQ(fenetre->Memo2->lignes(), std::vector<std::string>{ligne_dessinee});
}

// Enter in the mask box holding 'mkv': Valider writes "*.mkv", the mask
// follows and the lists are reset; the release shows it in Label7 and
// refreshes Label1 and Label2.
TEST(SaisieMasque, EntreeDansLaZoneDeMasque) {
    TArbre arbre;
    arbre_masques(arbre);
    TFenetreSur fenetre(arbre, "racine");
    fenetre->DirectoryListBox1->fixe_repertoire(arbre.windows("racine/sous"));
    fenetre->ListBox1->ajoute(arbre.windows("racine"));
    fenetre->FileEdit->setFocus();
    fenetre->FileEdit->setText("mkv");

    QTest::keyPress(fenetre->FileEdit, Qt::Key_Return);
    EXPECT_EQ(fenetre->FileEdit->text(), "*.mkv");
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.mkv");
    EXPECT_TRUE(fenetre->ListBox1->elements().empty());
    EXPECT_TRUE(fenetre->Memo2->lignes().empty());
    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine"));
    QTest::keyRelease(fenetre->FileEdit, Qt::Key_Return);
    EXPECT_EQ(fenetre->Label7->Caption(), "*.mkv");
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.mkv");
    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine/sous"));
    EXPECT_EQ(fenetre->Label2->Caption(), "1 fichiers dans rep. courant");
}

// Enter in the mask box on a text that Valider refuses: the error box comes
// up on the key's press, and the Enter that dismisses it is released in the
// mask box; that release applies nothing, the refused text stays in the box
// for the user to mend.
TEST(SaisieMasque, EntreeQuiFermeLaBoiteDErreur) {
    TArbre arbre;
    arbre_masques(arbre);
    TFenetreSur fenetre(arbre, "racine");
    fenetre->FileEdit->setFocus();
    fenetre->FileEdit->setText("C:\\absent-korvex\\*.mkv");
    TRepondeur repondeur;
    QTest::keyPress(fenetre->FileEdit, Qt::Key_Return);
    ASSERT_EQ(repondeur.boites().size(), 1u);
    // The window manager gives the window back its activity once the box
    // has gone.
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.fenetre.get()));
    ASSERT_TRUE(fenetre->FileEdit->hasFocus());
    QTest::keyRelease(fenetre->FileEdit, Qt::Key_Return);
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.*");
    EXPECT_EQ(fenetre->FileEdit->text(), "*.C:\\absent-korvex\\*.mkv");
}

// Valider through the window: the normalised text, the file list's mask,
// the reset and Label7; when the apply-path operation fails, the error box,
// the normalised text kept for the user to mend, the former mask, and
// neither the reset nor Label7.
TEST(SaisieMasque, Valider) {
    struct TCas {
        std::string texte;
        std::string ecrit;
        std::string masque;
        std::vector<std::string> fichiers;
        std::string erreur; // empty: it succeeds
    };
    const std::string absent = "C:\\absent-korvex\\*.mkv";
    const TCas cas[] = {
        {"mkv", "*.mkv", "*.mkv", {"a.mkv"}, ""},
        {".avi", "*.avi", "*.avi", {"b.avi"}, ""},
        {" mkv ; avi ", "*.mkv;*.avi", "*.mkv;*.avi", {"a.mkv", "b.avi"}, ""},
        {"", "*.*", "*.*", {"a.mkv", "b.avi", "c.txt"}, ""},
        {"a,,b", "*.a;*.b;", "*.a;*.b;", {}, ""},
        {",,,", ";;;", "*.txt", {"c.txt"}, "Nom de fichier incorrect - ;;;."},
        {absent, "*." + absent, "*.txt", {"c.txt"}, "Chemin incorrect - *." + absent + "."},
    };
    TArbre arbre;
    arbre_masques(arbre);
    for (const TCas& c : cas) {
        SCOPED_TRACE("'" + c.texte + "'");
        TFenetreSur fenetre(arbre, "racine");
        fenetre->FileListBox1->fixe_masque("*.txt");
        fenetre->ListBox1->ajoute("C:\\films");
        fenetre->FileEdit->setText(QString::fromStdString(c.texte));
        TRepondeur repondeur;

        fenetre->Button1->click();

        EXPECT_EQ(fenetre->FileEdit->text().toStdString(), c.ecrit);
        EXPECT_EQ(fenetre->FileListBox1->Mask(), c.masque);
        EXPECT_EQ(fenetre->FileListBox1->elements(), c.fichiers);
        EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), arbre.windows("racine"));
        if (c.erreur.empty()) {
            EXPECT_TRUE(repondeur.boites().empty());
            EXPECT_TRUE(fenetre->ListBox1->elements().empty());
            EXPECT_TRUE(fenetre->Memo2->lignes().empty());
            EXPECT_EQ(fenetre->Label7->Caption(), c.ecrit);
        } else {
            ASSERT_EQ(repondeur.boites().size(), 1u);
            EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::Critical);
            EXPECT_EQ(repondeur.boites()[0].texte, c.erreur);
            EXPECT_EQ(fenetre->ListBox1->elements().size(), 1u);
            EXPECT_EQ(fenetre->Memo2->lignes(), std::vector<std::string>{ligne_dessinee});
            EXPECT_EQ(fenetre->Label7->Caption(), "masque");
        }
    }
}

// Enter without Shift, Ctrl or Alt runs Valider whatever the focused
// control, except a push button, which runs itself, and a multi-line box,
// which makes a new line. With one of those keys held, no button runs.
TEST(SaisieMasque, EntreeBoutonParDefaut) {
    TArbre arbre;
    arbre_masques(arbre);
    TFenetreSur fenetre(arbre, "racine");
    TForm1& f = *fenetre.fenetre;
    std::map<QPushButton*, int> clics;
    for (QPushButton* bouton : {f.Button1, f.Button5, f.Button6})
        QObject::connect(bouton, &QPushButton::clicked, [&clics, bouton] { ++clics[bouton]; });

    struct TCas {
        const char* nom;
        QWidget* cible;
        Qt::Key touche = Qt::Key_Return;
        Qt::KeyboardModifiers modificateurs = Qt::NoModifier;
        QPushButton* bouton = nullptr; // the button clicked, if any
    };
    const TCas cas[] = {
        {"zone de masque", f.FileEdit, Qt::Key_Return, {}, f.Button1},
        {"Entrée du pavé", f.FileEdit, Qt::Key_Enter, Qt::KeypadModifier, f.Button1},
        {"Maj", f.FileEdit, Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl", f.FileEdit, Qt::Key_Return, Qt::ControlModifier},
        {"Alt", f.FileEdit, Qt::Key_Return, Qt::AltModifier},
        {"liste des dossiers", f.DirectoryListBox1, Qt::Key_Return, {}, f.Button1},
        {"liste des fichiers", f.FileListBox1, Qt::Key_Return, {}, f.Button1},
        {"Edit1", f.Edit1, Qt::Key_Return, {}, f.Button1},
        {"Edit2", f.Edit2, Qt::Key_Return, {}, f.Button1},
        {"Edit3", f.Edit3, Qt::Key_Return, {}, f.Button1},
        {"case à cocher", f.CheckBox2_fichier_autorise, Qt::Key_Return, {}, f.Button1},
        {"bouton radio", f.RadioGroup_que_fic_ou_non->bouton(0), Qt::Key_Return, {}, f.Button1},
        {"lecteurs", f.DriveComboBox1, Qt::Key_Return, {}, f.Button1},
        {"filtres", f.FilterComboBox1, Qt::Key_Return, {}, f.Button1},
        {"répertoires traités", f.ListBox1, Qt::Key_Return, {}, f.Button1},
        {"Valider", f.Button1, Qt::Key_Return, {}, f.Button1},
        {"Aide", f.Button5, Qt::Key_Return, {}, f.Button5},
        {"STOP", f.Button6, Qt::Key_Return, {}, f.Button6},
        // With Shift, Ctrl or Alt held, Enter runs no button.
        {"Valider, Maj", f.Button1, Qt::Key_Return, Qt::ShiftModifier},
        {"Valider, Ctrl", f.Button1, Qt::Key_Return, Qt::ControlModifier},
        {"Valider, Alt", f.Button1, Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier},
        {"Aide, Ctrl", f.Button5, Qt::Key_Return, Qt::ControlModifier},
        {"STOP, Maj", f.Button6, Qt::Key_Return, Qt::ShiftModifier},
        {"Memo1", f.Memo1, Qt::Key_Return, {}, nullptr},
        {"Memo2", f.Memo2, Qt::Key_Return, {}, nullptr},
        {"Memo3", f.Memo3, Qt::Key_Return, {}, nullptr},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        clics.clear();
        // Aide hides the help box in one of the cases.
        f.Memo3->show();
        f.FileEdit->setText("*.*");
        c.cible->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.cible);
        auto* memo = qobject_cast<QPlainTextEdit*>(c.cible);
        const int lignes = memo != nullptr ? memo->blockCount() : 0;

        QTest::keyClick(c.cible, c.touche, c.modificateurs);

        std::map<QPushButton*, int> attendu;
        if (c.bouton != nullptr)
            attendu[c.bouton] = 1;
        EXPECT_EQ(clics, attendu);
        if (memo != nullptr) {
            EXPECT_EQ(memo->blockCount(), lignes + 1);
        }
    }
}

// Enter in the open list of a selector chooses its item: Valider does not
// run.
TEST(SaisieMasque, EntreeDansUneListeOuverte) {
    TArbre arbre;
    arbre_masques(arbre);
    TFenetreSur fenetre(arbre, "racine");
    int valider = 0;
    QObject::connect(fenetre->Button1, &QPushButton::clicked, [&] { ++valider; });
    TFilterComboBox* filtres = fenetre->FilterComboBox1;
    filtres->setFocus();
    filtres->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filtres->view()->isVisible(); }));
    QTest::keyClick(filtres->view(), Qt::Key_Down);
    QTest::keyClick(filtres->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filtres->view()->isVisible(); }));
    EXPECT_EQ(valider, 0);
    EXPECT_EQ(filtres->currentIndex(), 1);
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.mkv");
    EXPECT_EQ(fenetre->FileEdit->text(), "*.mkv");
}

// "Bureau" opens the desktop folder, on drive C; without a desktop folder it
// opens the home folder; when there is no home folder either the folder list
// stays where it is. Label1 keeps the former folder until the next refresh.
TEST(Bureau, OuvreLeDossierDuBureau) {
    TArbre arbre;
    arbre.dossier("racine");
    arbre.dossier("avec/Desktop");
    arbre.dossier("sans");
    struct TCas {
        const char* maison;
        std::string dossier;
    };
    for (const TCas& c :
         {TCas{"avec", arbre.windows("avec/Desktop")}, TCas{"sans", arbre.windows("sans")},
          TCas{"absente", arbre.windows("racine")}}) {
        SCOPED_TRACE(c.maison);
        TEnvironnement environnement;
        environnement.fixe("HOME", arbre.hote(c.maison));
        environnement.fixe("XDG_CONFIG_HOME", std::nullopt);
        TFenetreSur fenetre(arbre, "racine");

        fenetre->Button4->click();
        EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), c.dossier);
        EXPECT_EQ(fenetre->FileListBox1->Directory(), c.dossier);
        EXPECT_EQ(fenetre->Label9->Caption(), c.dossier);
        EXPECT_EQ(fenetre->DriveComboBox1->Drive(), 'C');
        EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine"));
    }
}

// The Ctrl key in the folder list: only the first key-down of the Ctrl key
// itself walks the current folder with the mask text as it stands, at level
// 0; it clears no stop request, records no folder and resets nothing.
TEST(ToucheCtrl, ParcourtLeDossierCourant) {
    TArbre arbre;
    arbre.dossier("dossier/sous");
    arbre.fichier("dossier/a.mkv", 1024 * 1024);
    arbre.fichier("dossier/b.avi", 1024 * 1024);
    arbre.fichier("dossier/sous/c.mkv", 1024 * 1024);
    struct TCas {
        const char* nom;
        Qt::Key touche;
        bool repetee;
        std::string masque;
        bool arret;
        std::vector<std::string> cles; // sort keys of the lines stored
        int entrees;
    };
    const TCas cas[] = {
        {"Ctrl", Qt::Key_Control, false, ".MKV", false, {"0-001", "1-002"}, 8},
        {"masque tel que Valider l'écrit", Qt::Key_Control, false, "*.*", false, {}, 8},
        {"Ctrl tenue", Qt::Key_Control, true, ".MKV", false, {}, 0},
        {"Ctrl+A", Qt::Key_A, false, ".MKV", false, {}, 0},
        {"arrêt en attente", Qt::Key_Control, false, ".*", true, {}, 0},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFenetreSur fenetre(arbre, "dossier");
        fenetre->FileEdit->setText(QString::fromStdString(c.masque));
        fenetre->etat.arret_demande = c.arret;
        fenetre->DirectoryListBox1->setFocus();

        QKeyEvent touche(QEvent::KeyPress, c.touche, Qt::ControlModifier, QString(), c.repetee);
        QApplication::sendEvent(fenetre->DirectoryListBox1, &touche);

        std::vector<std::string> cles;
        for (const std::string& ligne : fenetre->Memo1->lignes())
            cles.push_back(ligne.substr(0, ligne.find('\t')));
        EXPECT_EQ(cles, c.cles);
        EXPECT_EQ(fenetre->etat.nb_entrees, c.entrees);
        EXPECT_EQ(fenetre->etat.arret_demande, c.arret);
        EXPECT_EQ(fenetre->FileEdit->text().toStdString(), c.masque);
        EXPECT_TRUE(fenetre->ListBox1->elements().empty());
        EXPECT_EQ(fenetre->Memo2->lignes(), std::vector<std::string>{ligne_dessinee});
    }
}

// Ctrl pressed again and again in the folder list while its walk runs: the
// presses that come between two entries start no walk inside the one under
// way (thousands of them would exhaust the stack); the walk lists the folder
// once, and once it has ended a press walks again.
TEST(ToucheCtrl, PressionsPendantSaMarcheIgnorees) {
    TArbre arbre;
    cree_fichiers(arbre, "dossier", 40, "f", ".MKV", 0);
    TFenetreSur fenetre(arbre, "dossier");
    fenetre->FileEdit->setText(".MKV");
    fenetre->DirectoryListBox1->setFocus();

    // At every pump of events during the walk, one more press.
    int pressions = 0;
    QTimer presseur;
    presseur.setInterval(0);
    QObject::connect(&presseur, &QTimer::timeout, [&] {
        if (pressions >= 300 || fenetre->etat.nb_entrees == 0)
            return;
        ++pressions;
        QTest::keyPress(fenetre->DirectoryListBox1, Qt::Key_Control);
    });
    presseur.start();
    QTest::keyPress(fenetre->DirectoryListBox1, Qt::Key_Control);
    presseur.stop();

    EXPECT_GT(pressions, 0);
    EXPECT_EQ(fenetre->Memo1->lignes().size(), 40u);
    EXPECT_EQ(fenetre->etat.nb_entrees, 42);

    QTest::keyPress(fenetre->DirectoryListBox1, Qt::Key_Control);
    EXPECT_EQ(fenetre->Memo1->lignes().size(), 80u);
    EXPECT_EQ(fenetre->etat.nb_entrees, 84);
}

// A size floor that is no integer ends the Ctrl key's walk in the error box,
// with the error's text and a period, as it ends a run.
TEST(ToucheCtrl, ErreurDeConversion) {
    TArbre arbre;
    arbre.dossier("dossier");
    arbre.fichier("dossier/a.mkv", 1024 * 1024);
    TFenetreSur fenetre(arbre, "dossier");
    fenetre->FileEdit->setText(".MKV");
    fenetre->Edit1->setText("1O");
    TRepondeur repondeur;
    QTest::keyPress(fenetre->DirectoryListBox1, Qt::Key_Control);
    ASSERT_EQ(repondeur.boites().size(), 1u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::Critical);
    EXPECT_EQ(repondeur.boites()[0].texte, "'1O' n'est pas une valeur entière correcte.");
    EXPECT_TRUE(fenetre->Memo1->lignes().empty());
}

} // namespace
