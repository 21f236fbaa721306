// "Traiter" through the window: a whole processing run on a real tree, the
// lists, the clipboard, the last-directory file and the message boxes.
#include "outils_fenetre.h"

#include "platform/texte/locale.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string lit_fichier(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

std::string formule(int n) {
    const std::string s = std::to_string(n);
    return "=LIEN_HYPERTEXTE(B" + s + "&C" + s + "&D" + s + "&\"\\\"&E" + s + "&F" + s + ")";
}

// The worked example of a run: a folder holding the folder "films" (with
// movie.mkv) and trailer.mp4, files and folders listed, no size floor.
TEST(Traiter, RunCompletDepuisLaFenetre) {
    TArbre arbre;
    arbre.dossier("videos/films");
    arbre.fichier("videos/films/movie.mkv", 1572864000);
    arbre.fichier("videos/trailer.mp4", 26214400);
    TArbre programme;
    const std::string videos = arbre.windows("videos");
    programme.dernier_rep(videos);
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    fenetre->RadioGroup_que_fic_ou_non->fixe_index(1);
    fenetre->CheckBox_taille_limite_inf->setChecked(false);
    QApplication::clipboard()->setText("avant");

    TRepondeur repondeur;
    QTest::mouseClick(fenetre->SpeedButton1, Qt::LeftButton);

    // Parent path of "videos": the tree's folder after its drive letter.
    const std::string parent = arbre.windows().substr(1) + "\\";
    const std::string virgule = separateur_decimal();
    const std::vector<std::string> attendu = {
        "1\tC\t" + parent + "\tvideos\tfilms\t\t0 Ko\t" + formule(1),
        "2\tC\t" + parent + "\tvideos\ttrailer\t.mp4\t26 Mo\t" + formule(2),
        "3\tC\t" + parent + "videos\\\tfilms\tmovie\t.mkv\t1" + virgule + "5 Go\t" + formule(3),
    };
    EXPECT_EQ(fenetre->Memo2->lignes(), attendu);
    EXPECT_TRUE(fenetre->Memo2->isVisible());
    // All of it selected, shown from its beginning.
    EXPECT_EQ(fenetre->Memo2->textCursor().selectedText().size(),
              fenetre->Memo2->toPlainText().size());
    EXPECT_EQ(fenetre->Memo2->horizontalScrollBar()->value(), 0);
    std::string presse_papier;
    for (const std::string& ligne : attendu)
        presse_papier += ligne + "\r\n";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), presse_papier);
    ASSERT_EQ(repondeur.boites().size(), 1u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::NoIcon);
    EXPECT_EQ(repondeur.boites()[0].boutons, 1);
    EXPECT_EQ(repondeur.boites()[0].texte,
              "   Les 3 résultats sont copiés dans le presse-papier\n\n");
    EXPECT_EQ(fenetre->ListBox1->elements(), std::vector<std::string>{videos});
    EXPECT_EQ(fenetre->Label13->Caption(), "Terminé");
    EXPECT_EQ(fenetre->Label7->Caption(), "*.*");
    EXPECT_EQ(lit_fichier(programme.hote("~korvex.rep")), videos + "\r\n");
    EXPECT_EQ(fenetre->etat.nb_fichiers, 3);
}

// A size floor that is no integer ends the run in the error box; the same
// folder is then refused as processed already.
TEST(Traiter, ErreurDeConversionPuisDejaTraite) {
    TArbre arbre;
    arbre.fichier("a.mkv", 20000000);
    TArbre programme;
    programme.dernier_rep(arbre.windows());
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->Edit1->setText("1O");
    QApplication::clipboard()->setText("avant");

    TRepondeur repondeur;
    fenetre->SpeedButton1->click();
    ASSERT_EQ(repondeur.boites().size(), 1u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::Critical);
    EXPECT_EQ(repondeur.boites()[0].texte, "'1O' n'est pas une valeur entière correcte.");
    EXPECT_EQ(fenetre->Memo2->lignes(),
              std::vector<std::string>{"Liste triée et numérotée copiée dans le presse-papier"});
    EXPECT_EQ(QApplication::clipboard()->text(), "avant");
    EXPECT_EQ(fenetre->ListBox1->elements(), std::vector<std::string>{arbre.windows()});

    fenetre->SpeedButton1->click();
    ASSERT_EQ(repondeur.boites().size(), 2u);
    EXPECT_EQ(repondeur.boites()[1].icone, QMessageBox::NoIcon);
    EXPECT_EQ(repondeur.boites()[1].texte,
              "le répertoire " + arbre.windows() + "  a déjà été traité  ");
}

} // namespace
