#pragma once
// The threads that read the disk for the window's thread: opening folders,
// reading their names, examining their entries. A call that a failed or
// hung volume holds in the kernel holds only its reader, never the window.
//
// The readers are detached and live as long as the process: nothing ever
// waits for one to end, not even the program's exit. A task owns (shares)
// everything it touches, so a reader stuck for minutes may finish long
// after whoever asked has gone, and harm nothing.
//
// A task may name the volume it reads (its device number, or any key that
// stands for it; 0 when not known): a volume that holds readers stuck
// in the kernel (a share that froze) is given no more than a few, and no
// reads ahead, so that a dead share never takes the readers of the others.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TPoolLecture {
public:
    using TTache = std::function<void()>;

    // The readers of the program, made on first use and never destroyed.
    static TPoolLecture& commun();

    // Runs `tache` on a reader. `proprietaire` tags it, so that retire() can
    // drop what was not started yet. `d_abord`: before the tasks waiting
    // (someone waits for it; the others are reads ahead). `volume`: what it
    // reads, 0 when not known. A task of a volume that has a stuck reader
    // and bloques_par_volume readers at work waits until one comes back.
    void soumet(const void* proprietaire, TTache tache, bool d_abord = false,
                std::uint64_t volume = 0);
    // A read ahead of `volume`, which nobody waits for yet: refused (false,
    // `tache` dropped) while a reader is stuck on that volume.
    bool soumet_en_avance(const void* proprietaire, TTache tache, std::uint64_t volume);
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
    // Readers busy with a task now, stuck ones included.
    std::size_t au_travail() const;
    // Readers stuck now: busy with one task for over a second.
    std::size_t bloques() const;

    // Readers at work that a volume holding a stuck one may have before its
    // tasks wait for one to come back (a walk's reads in flight when it
    // froze may be more).
    static constexpr std::size_t bloques_par_volume = 4;

    // The most readers at work at once, stuck ones not counted (see the
    // .cpp for why this number).
    void fixe_fils_max(std::size_t n);
    std::size_t fils_max() const;

    struct TEtat;

private:
    TPoolLecture();
    std::shared_ptr<TEtat> etat;
};

// The volume of a task that reaches a folder by its path `chemin` before
// its device is known: the text stands for it, so that the walks of one
// folder on a share that froze hold few readers.
std::uint64_t volume_du_chemin(const std::string& chemin);

// Waits on `cv`, `verrou` held, until `pret()` (asked under the lock); about
// every 10 ms meanwhile, the lock let go, asks for more readers when those
// at work are stuck or slow, and runs `attente` (the window's events): false
// when `attente` gave up first.
template <typename TCondition, typename TVerrouTenu, typename TPret>
bool attend_les_lecteurs(TCondition& cv, TVerrouTenu& verrou, TPret pret,
                         const std::function<bool()>& attente) {
    for (;;) {
        if (cv.wait_for(verrou, std::chrono::milliseconds(10), pret)) {
            return true;
        }
        verrou.unlock();
        TPoolLecture::commun().entretien();
        const bool continuer = !attente || attente();
        verrou.lock();
        if (!continuer) {
            return false;
        }
    }
}

// Runs `travail` on a reader and waits for it, running `attente` about
// every 10 ms meanwhile; false when `attente` gave up first, or when
// `travail` threw (it gave no answer). `travail`
// must own (share) everything it touches: it may end long after.
// `d_abord`: before the tasks waiting; `volume`: what it reads (soumet).
bool execute_en_fond(std::function<void()> travail, const std::function<bool()>& attente,
                     bool d_abord = false, std::uint64_t volume = 0);
