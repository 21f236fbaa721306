#pragma once
// The fonts of the window. Character heights are pixel sizes. "MS Sans
// Serif" is rarely installed here: the font matcher then takes the nearest
// sans font at that size; "Courier" is asked for with fixed pitch.
#include <QFont>
#include <QString>

// Where "MS Sans Serif" is missing, the sans fonts nearest to it in width,
// in order of preference. Called once, before the first control exists.
void substitue_polices();

QFont police(int pixels, bool gras = false,
             const QString& famille = QStringLiteral("MS Sans Serif"));
QFont police_courier(int pixels);
