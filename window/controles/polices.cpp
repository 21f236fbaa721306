/*
 * Maps the designed "MS Sans Serif" to nearby families, tried in the listed order. It also builds
 * pixel-sized fonts whose style hint picks a sans-serif or fixed-pitch fallback when the family is
 * absent.
 */
#include "window/controles/polices.h"

#include <QStringList>

void substitue_polices() {
    const QStringList proches = {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial",
                                 "DejaVu Sans Condensed"};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), proches);
}

QFont police(int pixels, bool gras, const QString& famille) {
    QFont resultat(famille);
    resultat.setStyleHint(QFont::SansSerif);
    resultat.setPixelSize(pixels);
    resultat.setBold(gras);
    return resultat;
}

QFont police_courier(int pixels) {
    QFont resultat(QStringLiteral("Courier"));
    resultat.setStyleHint(QFont::TypeWriter);
    resultat.setFixedPitch(true);
    resultat.setPixelSize(pixels);
    return resultat;
}
