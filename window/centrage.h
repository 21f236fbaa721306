#pragma once
// Where the window opens: centred on the screen, each axis on its own, as far
// as it fits; an axis on which the screen is not larger than the window keeps
// the designed place.
#include <QPoint>
#include <QSize>

QPoint position_centree(QSize ecran, QSize fenetre, QPoint designee);
