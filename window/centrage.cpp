#include "window/centrage.h"

QPoint position_centree(QSize ecran, QSize fenetre, QPoint designee) {
    QPoint position = designee;
    if (ecran.width() > fenetre.width())
        position.setX((ecran.width() - fenetre.width()) / 2);
    if (ecran.height() > fenetre.height())
        position.setY((ecran.height() - fenetre.height()) / 2);
    return position;
}
