#pragma once
// The window never waits on the disk. Every question the browsing controls,
// start-up and "Bureau" ask of the file system is run in the background
// (platform/appel_en_fond.h); while the answer is pending, the window's
// events run here, nested, as they run between two entries of a walk: the
// window repaints and every control answers.
//
// Handlers run meanwhile may themselves move the browser. A newer move makes
// the older one's answer stale: the older wait gives up as soon as control
// comes back to it, and its answer, whenever it comes, changes nothing. Quit
// gives up every wait at once.
//
// A volume that answers at once (a local disk) costs no event processing:
// the answer is waited for up to 50 ms first, so that the designed
// order of a handler's steps holds exactly, with nothing run in between.
#include "platform/concurrence/appel_en_fond.h"

#include <chrono>
#include <functional>
#include <optional>

// What the waits of one window share; the latest one alive serves.
// Lives on the window's thread.
class TContexteAttente {
public:
    TContexteAttente();
    ~TContexteAttente();
    TContexteAttente(const TContexteAttente&) = delete;
    TContexteAttente& operator=(const TContexteAttente&) = delete;

    static TContexteAttente* actif();

    // The program is ending: no answer is waited for any more, and no new
    // question is asked.
    bool fin = false;
    // Run once, when an answer has been pending for a while: start-up shows
    // the window then, so that a volume that does not answer never keeps it
    // off the screen.
    std::function<void()> montre_fenetre;

private:
    friend class TRequeteNavigation;
    friend class TImbrication;
    friend bool attend_appel(const TAppelAttendu& appel, std::chrono::milliseconds limite,
                             bool navigation);
    // Event processings under way, nested in one another: waits, and the
    // walk's passes between two entries.
    int profondeur = 0;
    // Each move of the browser has a number; the latest one is the live one.
    unsigned derniere = 0;
    // The move open at the depth `profondeur_ouverte`, if any: the steps of
    // one handler are one move.
    bool ouverte = false;
    int profondeur_ouverte = 0;
    unsigned numero_ouvert = 0;
};

// Marks an event processing under way: handlers run inside it are nested in
// the handler that processes the events.
class TImbrication {
public:
    TImbrication();
    ~TImbrication();
    TImbrication(const TImbrication&) = delete;
    TImbrication& operator=(const TImbrication&) = delete;

private:
    TContexteAttente* contexte;
};

// One move of the browser (a folder, a drive, a mask, "Bureau", start-up):
// every question asked while it is alive, by the handler that opened it,
// belongs to it. A move opened by a handler nested in a wait makes every
// older one stale.
class TRequeteNavigation {
public:
    TRequeteNavigation();
    ~TRequeteNavigation();
    TRequeteNavigation(const TRequeteNavigation&) = delete;
    TRequeteNavigation& operator=(const TRequeteNavigation&) = delete;

    // A newer move has begun since, or the program is ending: this one goes
    // no further.
    bool perimee() const;

private:
    TContexteAttente* contexte;
    unsigned numero = 0;
    bool rejointe = false;
    bool ouverte_avant = false;
    int profondeur_avant = 0;
    unsigned numero_avant = 0;
};

inline constexpr std::chrono::milliseconds sans_limite = std::chrono::milliseconds::max();

// Waits for the call, the window's events running meanwhile. False when the
// wait gave up: the limit passed, the program is ending, or (`navigation`)
// the move it belongs to has gone stale.
bool attend_appel(const TAppelAttendu& appel, std::chrono::milliseconds limite, bool navigation);

// Asks `appel` in the background and gives its answer, or nothing when the
// wait gave up (see attend_appel). With `navigation`, the question belongs
// to the browser's move under way (a new one when none is open).
template <class T>
std::optional<T> demande_en_fond(std::function<T()> appel, bool navigation = true,
                                 std::chrono::milliseconds limite = sans_limite) {
    std::optional<TRequeteNavigation> requete;
    if (navigation)
        requete.emplace();
    TContexteAttente* contexte = TContexteAttente::actif();
    if ((contexte != nullptr && contexte->fin) || (requete && requete->perimee()))
        return std::nullopt;
    TAppelEnFond<T> en_fond(std::move(appel));
    if (!attend_appel(en_fond, limite, navigation))
        return std::nullopt;
    return en_fond.resultat();
}
