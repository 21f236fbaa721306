#include "window/pompe_evenements.h"

#include "window/controles/attente_disque.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <utility>

TPompeEvenements::TPompeEvenements(std::function<bool()> passe_,
                                   std::function<THorloge::time_point()> maintenant_,
                                   int appels_par_lecture_)
    : passe(std::move(passe_)), maintenant(std::move(maintenant_)),
      appels_par_lecture(appels_par_lecture_ < 1 ? 1 : appels_par_lecture_) {}

void TPompeEvenements::traite_a_l_heure() {
    appels_sans_lecture = 0;
    const THorloge::time_point instant = maintenant();
    if (!derniere_active && instant - derniere_passe < delai_maximum)
        return;
    derniere_passe = instant;
    // A handler run by this pass may itself walk, and pump, before it
    // returns: the answer stored is the one of this pass.
    derniere_active = passe();
}

void TPompeEvenements::traite_pendant_attente() {
    appels_sans_lecture = 0;
    derniere_passe = maintenant();
    derniere_active = passe();
}

TPompeEvenements pompe_qt() {
    return TPompeEvenements(
        [] {
            // A move of the browser asked by a handler of this pass is
            // nested in the walk that pumps.
            TImbrication imbrication;
            // What QCoreApplication::processEvents() does, keeping the
            // dispatcher's answer: whether the pass delivered anything.
            QAbstractEventDispatcher* distributeur = QAbstractEventDispatcher::instance();
            return distributeur != nullptr && distributeur->processEvents(QEventLoop::AllEvents);
        },
        [] { return TPompeEvenements::THorloge::now(); });
}
