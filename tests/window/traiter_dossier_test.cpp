// "Traiter" after the folder list moved with no pointer over it (as after a
// double-click answered by the keyboard, a drive choice or "Bureau"): the
// current-folder caption is refreshed first, so the folder refused, recorded
// and walked is the folder list's.
#include "outils_fenetre.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(TraiterDossier, LeDossierDeLaListeEstCeluiQuiEstTraite) {
    TArbre arbre;
    arbre.dossier("a");
    arbre.dossier("b");
    arbre.fichier("a/un.mkv", 20 << 20);
    arbre.fichier("b/deux.mkv", 20 << 20);
    TArbre programme;
    programme.dernier_rep(arbre.windows("a"));
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    TRepondeur repondeur;

    QTest::mouseClick(fenetre->SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(fenetre->DirectoryListBox1->fixe_repertoire(arbre.windows("b")));
    ASSERT_EQ(fenetre->Label1->Caption(), arbre.windows("a"));
    QTest::mouseClick(fenetre->SpeedButton1, Qt::LeftButton);

    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("b"));
    EXPECT_EQ(fenetre->ListBox1->elements(),
              (std::vector<std::string>{arbre.windows("a"), arbre.windows("b")}));
    const std::vector<std::string> lignes = fenetre->Memo2->lignes();
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_NE(lignes[0].find("\tun\t.mkv\t"), std::string::npos) << lignes[0];
    EXPECT_NE(lignes[1].find("\tdeux\t.mkv\t"), std::string::npos) << lignes[1];

    // Back on a processed folder, the caption still showing the other one:
    // refused, by the folder list's folder.
    ASSERT_TRUE(fenetre->DirectoryListBox1->fixe_repertoire(arbre.windows("a")));
    QTest::mouseClick(fenetre->SpeedButton1, Qt::LeftButton);
    ASSERT_FALSE(repondeur.textes().empty());
    EXPECT_EQ(repondeur.textes().back(),
              "le répertoire " + arbre.windows("a") + "  a déjà été traité  ");
    EXPECT_EQ(fenetre->ListBox1->elements().size(), 2u);
}

} // namespace
