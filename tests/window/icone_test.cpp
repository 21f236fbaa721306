// The window's icon is the program's own picture, built in: a film strip on
// the left, a numbered list on white on the right, the red arrow of
// "Traiter" between them.
#include "outils_fenetre.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

struct TPoint {
    int x;
    int y;
    QRgb couleur;
    const char* quoi;
};

TEST(Icone, LaFenetrePorteLImageDuProgramme) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    const QIcon icone = fenetre->windowIcon();
    ASSERT_FALSE(icone.isNull());
    // Drawn at the picture's own size of 64 x 64, each point lies well
    // inside one shape of it.
    const QImage image =
        icone.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(64, 64));
    const TPoint points[] = {
        {0, 0, qRgba(0, 0, 0, 0), "transparent corner"},
        {5, 30, qRgba(0x2b, 0x2b, 0x3a, 0xff), "film strip"},
        {8, 11, qRgba(0xd6, 0xd6, 0xd6, 0xff), "perforation of the strip"},
        {14, 40, qRgba(0x6f, 0xa8, 0xdc, 0xff), "frame of the strip"},
        {24, 32, qRgba(0xe0, 0x00, 0x00, 0xff), "red arrow"},
        {50, 52, qRgba(0xff, 0xff, 0xff, 0xff), "white page of the list"},
        {37, 14, qRgba(0x80, 0x00, 0x80, 0xff), "purple number of the list"},
        {45, 30, qRgba(0x7f, 0x7f, 0x7f, 0xff), "grey line of the list"},
    };
    for (const TPoint& p : points) {
        const QRgb vu = image.pixel(p.x, p.y);
        EXPECT_EQ(qAlpha(vu), qAlpha(p.couleur)) << p.quoi;
        if (qAlpha(p.couleur) != 0) {
            EXPECT_EQ(qRed(vu), qRed(p.couleur)) << p.quoi;
            EXPECT_EQ(qGreen(vu), qGreen(p.couleur)) << p.quoi;
            EXPECT_EQ(qBlue(vu), qBlue(p.couleur)) << p.quoi;
        }
    }
}

} // namespace
