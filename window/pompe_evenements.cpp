#include "window/pompe_evenements.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <utility>

TPompeEvenements::TPompeEvenements(std::function<bool()> passe_,
                                   std::function<THorloge::time_point()> maintenant_)
    : passe(std::move(passe_)), maintenant(std::move(maintenant_)) {}

void TPompeEvenements::traite() {
    const THorloge::time_point instant = maintenant();
    if (!derniere_active && instant - derniere_passe < delai_maximum)
        return;
    derniere_passe = instant;
    // A handler run by this pass may itself walk, and pump, before it
    // returns: the answer stored is the one of this pass.
    derniere_active = passe();
}

TPompeEvenements pompe_qt() {
    return TPompeEvenements(
        [] {
            // What QCoreApplication::processEvents() does, keeping the
            // dispatcher's answer: whether the pass delivered anything.
            QAbstractEventDispatcher* distributeur = QAbstractEventDispatcher::instance();
            return distributeur != nullptr && distributeur->processEvents(QEventLoop::AllEvents);
        },
        [] { return TPompeEvenements::THorloge::now(); });
}
