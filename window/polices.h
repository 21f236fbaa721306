#pragma once
// The fonts of the window. Character heights are pixel sizes. "MS Sans
// Serif" is rarely installed here: the font matcher then takes the nearest
// sans font at that size; "Courier" is asked for with fixed pitch.
#include <QFont>
#include <QString>

QFont police(int pixels, bool gras = false,
             const QString& famille = QStringLiteral("MS Sans Serif"));
QFont police_courier(int pixels);
