#pragma once
// Where the window opens and how large it is, frame included. On an axis
// where the window fits the screen's available area (the screen less its
// panels and docks) it keeps its size and is centred on the screen as far
// as it fits, and kept inside that area. On an axis where it does not fit,
// it takes the whole extent of the area, from its start: its client area
// then scrolls, so that no control lies beyond the screen's edge.
#include <QPoint>
#include <QRect>
#include <QSize>

// `designee` is the designed place, counted from the screen's top-left.
QRect place_fenetre(const QRect& ecran, const QRect& disponible, QSize fenetre, QPoint designee);
