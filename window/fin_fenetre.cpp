#include "window/fin_fenetre.h"

#include <QCoreApplication>
#include <QWidget>

bool TFinFenetre::quitte() {
    etat.arret_demande = true;
    demandee_ = true;
    // A folder that has not answered is waited for no longer.
    attente.fin = true;
    return marches_en_cours == 0;
}

void TFinFenetre::demande_fin() {
    // Taken by the event loop once the handler in progress has returned.
    QMetaObject::invokeMethod(
        &fenetre,
        [this] {
            // The last run's folder is stored before the program ends, the
            // window gone meanwhile.
            if (enregistrements.en_cours())
                fenetre.hide();
            enregistrements.attend();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}
