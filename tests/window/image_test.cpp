// Saves a picture of the window after start-up, window.png beside the test
// program in the build folder, so that anyone can look at it.
#include "outils_fenetre.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Image, FenetreApresDemarrage) {
    TArbre programme;
    programme.dossier("films");
    programme.dossier("séries");
    programme.fichier("film & fils.mkv", 1);
    programme.fichier("trailer.mp4", 1);
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    // The outer size is the designed one, frame included.
    EXPECT_EQ(fenetre->frameGeometry().size(), QSize(1623, 789));
    QPixmap image = fenetre->grab();
    EXPECT_EQ(image.size(), fenetre->size());
    const QString chemin = QCoreApplication::applicationDirPath() + "/window.png";
    EXPECT_TRUE(image.save(chemin, "PNG")) << chemin.toStdString();
}

} // namespace
