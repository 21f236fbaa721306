// The window on screens of several sizes. Where it fits the screen it opens
// as designed; on a smaller screen it lies inside the available area and its
// client area scrolls, every control at its designed place and size and
// within reach of the scroll bars, the wheel and Tab. Each screen is given
// to a process of its own (tests/CMakeLists.txt): these tests check the
// screen they find, and skip on any other.
#include "outils_fenetre.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TMemo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

struct TEcran {
    const char* nom;
    QSize taille; // in the window's own pixels
    QRect fenetre;
    bool defile; // the client area scrolls, both ways
};

const TEcran ecrans[] = {
    {"bureau 1920 x 1080", {1920, 1080}, {148, 145, 1623, 789}, false},
    {"portable 1366 x 768", {1366, 768}, {0, 0, 1366, 768}, true},
    // 1920 x 1080 at 125 %: the horizontal bar takes some of the height,
    // so that the client area scrolls down as well.
    {"1920 x 1080 à 125 %", {1536, 864}, {0, 37, 1536, 789}, true},
};

const TEcran* ecran_donne() {
    const QSize taille = QGuiApplication::primaryScreen()->geometry().size();
    for (const TEcran& ecran : ecrans)
        if (ecran.taille == taille)
            return &ecran;
    return nullptr;
}

// The window shown on the screen given, its scroll area and its viewport.
struct TFenetreMontree {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    QScrollArea* defilement = fenetre->findChild<QScrollArea*>("defilement");

    TFenetreMontree() {
        fenetre->show();
        fenetre->activateWindow();
    }
    QWidget* vue() const { return defilement->viewport(); }
    // The control's rectangle in the viewport.
    QRect vu(QWidget* controle) const {
        return {controle->mapTo(vue(), QPoint(0, 0)), controle->size()};
    }
    // The controls of the client area, as shown.
    QList<QWidget*> controles() const {
        QList<QWidget*> resultat;
        for (QWidget* controle :
             defilement->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (controle->isVisible())
                resultat.append(controle);
        return resultat;
    }
};

#define ECRAN_OU_RIEN()                                                                            \
    const TEcran* ecran = ecran_donne();                                                           \
    if (ecran == nullptr)                                                                          \
        GTEST_SKIP() << "écran non prévu";                                                         \
    SCOPED_TRACE(ecran->nom)

TEST(Ecran, OuvertureDansLaZoneDisponible) {
    ECRAN_OU_RIEN();
    TFenetreMontree f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenetre.get()));
    EXPECT_EQ(f.fenetre->frameGeometry(), ecran->fenetre);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(f.fenetre->frameGeometry()));
    EXPECT_EQ(f.defilement->horizontalScrollBar()->isVisible(), ecran->defile);
    EXPECT_EQ(f.defilement->verticalScrollBar()->isVisible(), ecran->defile);
    // Every control keeps its designed place and size in the client area.
    EXPECT_EQ(f.fenetre->SpeedButton4->geometry(), QRect(1503, 13, 90, 25));
    EXPECT_EQ(f.fenetre->SpeedButton2->geometry(), QRect(620, 693, 92, 25));
    EXPECT_EQ(f.fenetre->Memo1->geometry(), QRect(992, 208, 599, 174));
    EXPECT_EQ(f.fenetre->Memo2->geometry(), QRect(992, 422, 597, 318));
    EXPECT_EQ(f.fenetre->FileListBox1->geometry(), QRect(232, 216, 246, 526));
    EXPECT_EQ(f.fenetre->DirectoryListBox1->geometry(), QRect(4, 192, 221, 548));
}

// The scroll bars bring each control whole into view, and the wheel
// scrolls.
TEST(Ecran, ChaqueControleAPortee) {
    ECRAN_OU_RIEN();
    TFenetreMontree f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenetre.get()));
    QScrollBar* horizontale = f.defilement->horizontalScrollBar();
    QScrollBar* verticale = f.defilement->verticalScrollBar();
    const QList<QWidget*> controles = f.controles();
    EXPECT_GE(controles.size(), 40);
    for (QWidget* controle : controles) {
        SCOPED_TRACE(controle->objectName().toStdString());
        horizontale->setValue(controle->x());
        verticale->setValue(controle->y());
        EXPECT_TRUE(f.vue()->rect().contains(f.vu(controle)));
    }
    if (ecran->defile) {
        verticale->setValue(0);
        const QPointF point(f.vue()->width() - 2, f.vue()->height() - 2);
        QWheelEvent molette(point, f.vue()->mapToGlobal(point), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.vue(), &molette);
        EXPECT_GT(verticale->value(), 0);
    }
}

// Tab brings the control that takes the focus into view, where the user
// types or chooses in it at least, from either end of the client area.
TEST(Ecran, TabulationMontreLeControle) {
    ECRAN_OU_RIEN();
    TFenetreMontree f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.fenetre.get()));
    ASSERT_EQ(QApplication::focusWidget(), f.fenetre->DirectoryListBox1);
    QScrollBar* barres[] = {f.defilement->horizontalScrollBar(), f.defilement->verticalScrollBar()};
    for (int i = 0; i < 20; ++i) {
        for (QScrollBar* barre : barres)
            barre->setValue(i % 2 == 0 ? barre->maximum() : 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        SCOPED_TRACE(focus->objectName().toStdString());
        // A control, never a scroll bar.
        EXPECT_TRUE(f.defilement->widget()->isAncestorOf(focus));
        const QRect vu = f.vu(focus);
        EXPECT_TRUE(f.vue()->rect().intersects(vu));
        const QRect curseur = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (curseur.isValid()) {
            EXPECT_TRUE(f.vue()->rect().contains(curseur.translated(vu.topLeft())));
        } else {
            EXPECT_TRUE(f.vue()->rect().contains(vu));
        }
    }
}

// Back at its designed size or more, the window shows everything without
// scroll bars, the anchored controls following its edges.
TEST(Ecran, TailleDessineeSansBarres) {
    ECRAN_OU_RIEN();
    TFenetreMontree f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenetre.get()));
    const QSize cadre = f.fenetre->frameGeometry().size() - f.fenetre->size();
    for (QSize ecart : {QSize(0, 0), QSize(60, 40)}) {
        SCOPED_TRACE(std::to_string(ecart.width()) + "," + std::to_string(ecart.height()));
        f.fenetre->resize(QSize(1623, 789) + ecart - cadre);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f.fenetre->frameGeometry().size() == QSize(1623, 789) + ecart; }));
        // The scroll area lays itself out again from the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !f.defilement->horizontalScrollBar()->isVisible() &&
                   !f.defilement->verticalScrollBar()->isVisible();
        }));
        const int dl = ecart.width(), dh = ecart.height();
        EXPECT_EQ(f.fenetre->Memo1->geometry(), QRect(992, 208, 599 + dl, 174));
        EXPECT_EQ(f.fenetre->Memo2->geometry(), QRect(992, 422, 597 + dl, 318 + dh));
        EXPECT_EQ(f.fenetre->FileListBox1->geometry(), QRect(232, 216, 246, 526 + dh));
        EXPECT_EQ(f.fenetre->SpeedButton4->geometry(), QRect(1503, 13, 90, 25));
    }
}

// A picture of the screen with the window on it, ecran_<width>x<height>.png
// beside the test program, for anyone to look at. On a real X server the
// window covers the screen's far corner.
TEST(Ecran, Image) {
    ECRAN_OU_RIEN();
    TFenetreMontree f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenetre.get()));
    QScreen* ecran_principal = QGuiApplication::primaryScreen();
    const bool serveur_x = QGuiApplication::platformName() == "xcb";
    QPixmap image;
    if (serveur_x) {
        // What the X server shows, once the window has painted.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            image = ecran_principal->grabWindow(0);
            const QImage pixels = image.toImage();
            return !pixels.isNull() &&
                   pixels.pixelColor(pixels.width() - 1, pixels.height() / 2) != Qt::black;
        }));
        EXPECT_EQ(image.size(), ecran->taille);
    } else {
        image = f.fenetre->grab();
    }
    const QSize taille = ecran_principal->geometry().size();
    const QString chemin = QCoreApplication::applicationDirPath() +
                           QString("/ecran_%1x%2.png").arg(taille.width()).arg(taille.height());
    EXPECT_TRUE(image.save(chemin, "PNG")) << chemin.toStdString();
}

} // namespace
