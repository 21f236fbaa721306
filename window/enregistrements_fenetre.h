#pragma once
// The window's side of the stores of ~korvex.rep and of the drive letters
// (memory/enregistrements.h): each failure sounds the beep once its store
// has ended, and the program's end waits for the last one a while.
#include "memory/enregistrements.h"

#include <QTimer>

#include <string>

class TEnregistrementsFenetre {
public:
    TEnregistrementsFenetre();

    TEnregistrements& memoire() { return enregistrements; }
    const TEnregistrements& memoire() const { return enregistrements; }

    // Stores the folder of a run in the background (TEnregistrements).
    void enregistre(const TPlaceDernierRep& place, const std::string& rep_programme,
                    const std::string& rep);
    // Waits until every store asked has ended, at most 5 s: the program's
    // end leaves ~korvex.rep written when the disk answers, and a disk that
    // hangs does not keep the program alive.
    void attend();
    // Stores asked and not yet seen ended.
    bool en_cours() const { return enregistrements.en_cours(); }

private:
    // Beeps for each store that has failed since, in order.
    void suit();

    TEnregistrements enregistrements;
    // Looks at the stores while there are some.
    QTimer suivi;
};
