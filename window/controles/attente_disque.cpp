#include "window/controles/attente_disque.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace {

// The contexts alive, in the order they came: windows may end in any order.
std::vector<TContexteAttente*>& contextes() {
    static std::vector<TContexteAttente*> vivants;
    return vivants;
}

// How long an answer is waited for before the window's events run: a local
// disk answers well within it, even on a busy machine, and the window's
// commands still take effect well within 100 ms.
constexpr std::chrono::milliseconds attente_directe{50};
// While the events run, how long the thread rests between two passes when
// nothing comes: the longest a click or a repaint waits.
constexpr std::chrono::milliseconds repos{2};
// How long an answer may be pending before start-up shows the window.
constexpr std::chrono::milliseconds avant_affichage{200};

} // namespace

TContexteAttente::TContexteAttente() {
    contextes().push_back(this);
}

TContexteAttente::~TContexteAttente() {
    std::erase(contextes(), this);
}

TContexteAttente* TContexteAttente::actif() {
    return contextes().empty() ? nullptr : contextes().back();
}

TImbrication::TImbrication() : contexte(TContexteAttente::actif()) {
    if (contexte != nullptr)
        ++contexte->profondeur;
}

TImbrication::~TImbrication() {
    if (contexte != nullptr)
        --contexte->profondeur;
}

TRequeteNavigation::TRequeteNavigation() : contexte(TContexteAttente::actif()) {
    if (contexte == nullptr)
        return;
    if (contexte->ouverte && contexte->profondeur_ouverte == contexte->profondeur) {
        // Another step of the move that this handler has opened.
        rejointe = true;
        numero = contexte->numero_ouvert;
        return;
    }
    ouverte_avant = contexte->ouverte;
    profondeur_avant = contexte->profondeur_ouverte;
    numero_avant = contexte->numero_ouvert;
    numero = ++contexte->derniere;
    contexte->ouverte = true;
    contexte->profondeur_ouverte = contexte->profondeur;
    contexte->numero_ouvert = numero;
}

TRequeteNavigation::~TRequeteNavigation() {
    if (contexte == nullptr || rejointe)
        return;
    contexte->ouverte = ouverte_avant;
    contexte->profondeur_ouverte = profondeur_avant;
    contexte->numero_ouvert = numero_avant;
}

bool TRequeteNavigation::perimee() const {
    return contexte != nullptr && (contexte->fin || contexte->derniere != numero);
}

bool attend_appel(const TAppelAttendu& appel, std::chrono::milliseconds limite, bool navigation) {
    using THorloge = std::chrono::steady_clock;
    const THorloge::time_point debut = THorloge::now();
    if (appel.attend(std::min(limite, attente_directe)))
        return true;
    TContexteAttente* contexte = TContexteAttente::actif();
    // The move this question belongs to: the one open at this depth.
    std::optional<TRequeteNavigation> requete;
    if (navigation)
        requete.emplace();
    for (;;) {
        const auto ecoule =
            std::chrono::duration_cast<std::chrono::milliseconds>(THorloge::now() - debut);
        if ((contexte != nullptr && contexte->fin) || (requete && requete->perimee()) ||
            ecoule >= limite)
            return false;
        if (contexte != nullptr && contexte->montre_fenetre && ecoule >= avant_affichage) {
            std::function<void()> montre = std::move(contexte->montre_fenetre);
            contexte->montre_fenetre = nullptr;
            montre();
        }
        {
            TImbrication imbrication;
            if (QAbstractEventDispatcher* distributeur = QAbstractEventDispatcher::instance())
                distributeur->processEvents(QEventLoop::AllEvents);
        }
        if ((contexte != nullptr && contexte->fin) || (requete && requete->perimee()))
            return false;
        if (appel.attend(repos))
            return true;
    }
}
