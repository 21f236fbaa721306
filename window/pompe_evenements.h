#pragma once
// The walk hands control to the event loop after every directory entry. One
// pass of Qt's loop polls its descriptors, a system call that costs about as
// much as examining the entry itself, even when nothing at all is pending.
//
// So a pass is made only when the loop may have something to do: when the
// last pass did something (a timer fired, an event was delivered, a wake-up
// came: more often follows at once, and a timer due at every pass still fires
// after every entry), or when a millisecond has gone by since the last pass.
// Between two passes only the monotonic clock is read, and while the loop is
// idle only at every few calls: reading it costs more than a whole entry of
// a walk from memory, and a few entries take microseconds. An event that
// comes while the loop was idle waits about that millisecond, which no user
// can tell from "after every entry"; timers, socket notifiers and wake-ups
// keep Qt's own handling, since every pass is Qt's whole pass.
#include <chrono>
#include <functional>

class TPompeEvenements {
public:
    using THorloge = std::chrono::steady_clock;
    // The longest an idle loop is left without a pass.
    static constexpr std::chrono::microseconds delai_maximum{1000};

    // Calls while idle for one reading of the clock, by default.
    static constexpr int appels_par_lecture_par_defaut = 16;

    // `passe` runs one pass of the event loop and tells whether it did
    // anything; `maintenant` reads the monotonic clock, once in
    // `appels_par_lecture` calls while the loop is idle.
    TPompeEvenements(std::function<bool()> passe, std::function<THorloge::time_point()> maintenant,
                     int appels_par_lecture = appels_par_lecture_par_defaut);

    // Between two entries: a pass when one may be needed, else nothing.
    void traite() {
        if (!derniere_active && ++appels_sans_lecture < appels_par_lecture)
            return;
        traite_a_l_heure();
    }

    // While the walk waits on the readers (every 10 ms or so): a pass each
    // time. Nothing else keeps the thread busy then, and a click would
    // otherwise wait for the clock to be read at the pace of the entries.
    void traite_pendant_attente();

private:
    void traite_a_l_heure();

    std::function<bool()> passe;
    std::function<THorloge::time_point()> maintenant;
    int appels_par_lecture;
    // Idle calls since the clock was last read.
    int appels_sans_lecture = 0;
    THorloge::time_point derniere_passe{};
    // The first call always makes a pass.
    bool derniere_active = true;
};

// The pump of the window: Qt's event loop of this thread.
TPompeEvenements pompe_qt();
