// Resizing the window: the anchored controls stretch, the others keep their
// place and size, the folder list shows a whole number of items. Smaller
// than designed, the client area scrolls and every control keeps its
// designed size.
#include "outils_fenetre.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TMemo.h"

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Grows and shrinks the window by several offsets. After each one, the four anchored controls
// follow the new size and every other direct child of the scrolled client area keeps its starting
// geometry.
TEST(Redimension, AncragesEtHauteurEntiere) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    const QSize depart = fenetre->size();
    ASSERT_EQ(fenetre->DirectoryListBox1->geometry(), QRect(4, 192, 221, 548));

    // The anchored controls are left out of the fixed set; every other direct child of the client
    // widget is recorded at its starting geometry.
    QWidget* ancres[] = {fenetre->DirectoryListBox1, fenetre->FileListBox1, fenetre->Memo1,
                         fenetre->Memo2};
    std::map<QWidget*, QRect> fixes;
    QWidget* client = fenetre->findChild<QScrollArea*>("defilement")->widget();
    for (QWidget* controle : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (std::find(std::begin(ancres), std::end(ancres), controle) == std::end(ancres))
            fixes[controle] = controle->geometry();
    // Makes sure the lookup found the controls, so the loop over fixed controls really checks
    // something.
    ASSERT_GE(fixes.size(), 40u);

    const QSize ecarts[] = {{200, 300}, {0, 7}, {0, 16}, {35, 17}, {-100, -60}, {0, 0}};
    for (QSize ecart : ecarts) {
        SCOPED_TRACE(std::to_string(ecart.width()) + "," + std::to_string(ecart.height()));
        fenetre->resize(depart + ecart);
        // Only growth is added to the expected sizes: when smaller than designed, the client area
        // scrolls and controls keep their designed sizes, so negative offsets count as 0.
        const int dl = std::max(ecart.width(), 0), dh = std::max(ecart.height(), 0);

        QRect repertoires = fenetre->DirectoryListBox1->geometry();
        EXPECT_EQ(repertoires.topLeft(), QPoint(4, 192));
        EXPECT_EQ(repertoires.width(), 221);
        const int bordure = 2 * fenetre->DirectoryListBox1->frameWidth();
        // The height inside the frame must be a whole number of items, the largest not above 548
        // plus growth: with growth 7, at most 555 and more than 555 minus one item.
        EXPECT_EQ((repertoires.height() - bordure) % TDirectoryListBox::hauteur_element, 0);
        EXPECT_LE(repertoires.height(), 548 + dh);
        EXPECT_GT(repertoires.height(), 548 + dh - TDirectoryListBox::hauteur_element);

        EXPECT_EQ(fenetre->FileListBox1->geometry(), QRect(232, 216, 246, 526 + dh));
        EXPECT_EQ(fenetre->Memo1->geometry(), QRect(992, 208, 599 + dl, 174));
        EXPECT_EQ(fenetre->Memo2->geometry(), QRect(992, 422, 597 + dl, 318 + dh));
        for (const auto& [controle, geometrie] : fixes)
            EXPECT_EQ(controle->geometry(), geometrie) << controle->objectName().toStdString();
    }
}

} // namespace
