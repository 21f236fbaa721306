#include "window/centrage.h"

#include <algorithm>

namespace {

struct TAxe {
    int debut;
    int etendue;
};

TAxe place_sur_axe(TAxe ecran, TAxe disponible, int fenetre, int designe) {
    if (fenetre > disponible.etendue)
        return disponible;
    // Centred when the screen is larger than the window, the remainder
    // dropped; otherwise the designed place.
    int debut = ecran.etendue > fenetre ? ecran.debut + (ecran.etendue - fenetre) / 2
                                        : ecran.debut + designe;
    // The designed place may lie beyond the area: the window is then moved
    // inside it, by no more than needed.
    debut = std::clamp(debut, disponible.debut, disponible.debut + disponible.etendue - fenetre);
    return {debut, fenetre};
}

} // namespace

QRect place_fenetre(const QRect& ecran, const QRect& disponible, QSize fenetre, QPoint designee) {
    TAxe x = place_sur_axe({ecran.x(), ecran.width()}, {disponible.x(), disponible.width()},
                           fenetre.width(), designee.x());
    TAxe y = place_sur_axe({ecran.y(), ecran.height()}, {disponible.y(), disponible.height()},
                           fenetre.height(), designee.y());
    return {x.debut, y.debut, x.etendue, y.etendue};
}
