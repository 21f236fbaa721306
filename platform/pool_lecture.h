#pragma once
// The threads that read the disk for the window's thread: opening folders,
// reading their names, examining their entries. A call that a failed or
// hung volume holds in the kernel holds only its reader, never the window.
//
// The readers are detached and live as long as the process: nothing ever
// waits for one to end, not even the program's exit. A task owns (shares)
// everything it touches, so a reader stuck for minutes may finish long
// after whoever asked has gone, and harm nothing.
#include <cstddef>
#include <functional>
#include <memory>

class TPoolLecture {
public:
    using TTache = std::function<void()>;

    // The readers of the program, made on first use and never destroyed.
    static TPoolLecture& commun();

    // Runs `tache` on a reader. `proprietaire` tags it, so that retire() can
    // drop what was not started yet.
    void soumet(const void* proprietaire, TTache tache);
    // Drops the tasks of `proprietaire` that no reader has started.
    void retire(const void* proprietaire);

    // Another reader when tasks wait and the readers at work are slow
    // (a share far away) or stuck. Called as tasks come and go, and by
    // whoever waits for one.
    void entretien();

    // Tasks queued or running now (a stuck one stays counted).
    std::size_t en_cours() const;
    // Readers made so far.
    std::size_t fils() const;

    // The most readers at work at once, stuck ones not counted (see the
    // .cpp for why this number).
    void fixe_fils_max(std::size_t n);
    std::size_t fils_max() const;

    struct TEtat;

private:
    TPoolLecture();
    std::shared_ptr<TEtat> etat;
};

// Runs `travail` on a reader and waits for it, running `attente` about
// every 10 ms meanwhile; false when `attente` gave up first. `travail`
// must own (share) everything it touches: it may end long after.
bool execute_en_fond(std::function<void()> travail, const std::function<bool()>& attente);
