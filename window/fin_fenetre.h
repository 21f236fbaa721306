#pragma once
// The end of the program as the window leads it: Quit asked (its buttons,
// its frame), the walks under way that the end waits for, and the request
// to the event loop once none is left, the last stores waited for.
#include "engine/TEtatTraitement.h"
#include "window/controles/attente_disque.h"
#include "window/enregistrements_fenetre.h"

class QWidget;

class TFinFenetre {
public:
    TFinFenetre(QWidget& fenetre, TEtatTraitement& etat, TContexteAttente& attente,
                TEnregistrementsFenetre& enregistrements)
        : fenetre(fenetre), etat(etat), attente(attente), enregistrements(enregistrements) {}

    // Quit has been asked (or the window closed).
    bool demandee() const { return demandee_; }

    // Quit: a walk in progress stops after the entry in hand, a folder that
    // has not answered is waited for no longer, no new run starts and no
    // message box waits for the user. True when no walk is under way: the
    // program may end now; otherwise it ends once the walks have returned,
    // the window on screen until then.
    bool quitte();

    // Runs a walk that lets the window's events run between its entries
    // (`travail` lets no exception out). A quit asked meanwhile ends the
    // program once the outermost walk has returned.
    template <class F> void marche(F&& travail) {
        ++marches_en_cours;
        travail();
        if (--marches_en_cours == 0 && demandee_)
            demande_fin();
    }

    // Asks the application to end: the event loop takes the request once
    // the handler in progress has returned; the window goes, the last
    // run's folder is stored, and the loop ends.
    void demande_fin();

private:
    QWidget& fenetre;
    TEtatTraitement& etat;
    TContexteAttente& attente;
    TEnregistrementsFenetre& enregistrements;
    bool demandee_ = false;
    // Walks under way, nested in one another's event processing.
    int marches_en_cours = 0;
};
