// The help text of Memo3, line by line as the user reads it, against the
// designed text written out here.
#include "outils_fenetre.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Each expected string is one paragraph of Memo3, with its leading and trailing blanks kept. So
// "dur" and "même nom" are separate entries, and each empty string is an empty paragraph.
TEST(Aide, TexteDesVingtDeuxLignes) {
    const std::vector<std::string> attendu = {
        "  A I D E  permet d'extraire toutes les vidéos présentent sur un disque ",
        "dur",
        "               et d'en faire une liste pour tableurs avec lien hypertexte",
        "",
        " - les lignes où la taille est nulle, donc inexistante permettent",
        "   de lancer dans le répertoire ciblé, le DVD rippé ou le fichier du ",
        "même nom",
        "",
        "  - Adapter dans Excel la lettre du lecteur ciblé (elle dépend du ",
        "contexte)",
        "",
        "  - Pour traiter plusieurs répertoires, sélectionner les successivement ",
        "puis traiter",
        "   sans réinitialiser, à la fin le presse-papier contiendra l'ensemble trié.",
        "",
        "           cliquer sur le bouton [Aide] pour fermer",
        "",
        "",
        "  extensions exclues ",
        "  ",
        "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip",
        "  fichier accepté pour les copies de DVD           VTS_01_1.VOB",
    };
    // The window is built over an empty tree, because the help text does not depend on the disk.
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    std::vector<std::string> lignes;
    // Each QTextBlock is one paragraph, walked from the first until next() returns an invalid
    // block, so every paragraph break starts a new entry.
    for (QTextBlock bloc = fenetre->Memo3->document()->begin(); bloc.isValid();
         bloc = bloc.next()) {
        lignes.push_back(bloc.text().toStdString());
    }
    // Comparing whole vectors also checks the count and the order, so an extra or missing empty
    // paragraph fails the test.
    EXPECT_EQ(lignes, attendu);
}

} // namespace
