#include "window/enregistrements_fenetre.h"

#include <QApplication>

#include <chrono>

TEnregistrementsFenetre::TEnregistrementsFenetre() {
    suivi.setInterval(10);
    QObject::connect(&suivi, &QTimer::timeout, &suivi, [this] { suit(); });
}

void TEnregistrementsFenetre::enregistre(const TPlaceDernierRep& place,
                                         const std::string& rep_programme, const std::string& rep) {
    enregistrements.enregistre(place, rep_programme, rep);
    suivi.start();
}

void TEnregistrementsFenetre::suit() {
    for (const bool reussi : enregistrements.termines())
        if (!reussi)
            QApplication::beep();
    if (!enregistrements.en_cours())
        suivi.stop();
}

void TEnregistrementsFenetre::attend() {
    // A store on a disk that answers takes milliseconds; one on a share that
    // hangs must not keep a program the user asked to end alive for ever.
    enregistrements.attend(std::chrono::seconds(5));
    suit();
}
