#pragma once
// What the readers of the pool share, inside this room: the pool's state
// under its lock, and the rules that say which task a reader takes next and
// when the pool takes another reader (pool_lecture_ordonnance.cpp).
#include "platform/concurrence/pool_lecture.h"
#include "platform/concurrence/verrou.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace pool_lecture {

using horloge = std::chrono::steady_clock;

// A reader busy with one task for longer than this is taken as stuck in the
// kernel (a share that no longer answers): another reader is made in its
// place, so that a stuck folder never holds the walks that follow.
constexpr auto delai_bloque = std::chrono::seconds(1);
// A reader busy with one task for longer than this, and asleep in the
// kernel on a call to the disk, waits on the disk (a delayed link, a slow
// drive): more readers then mean more requests in flight. Below it, or
// when it merely waits for a core, the disk answers at once, and more
// readers than cores would only take turns on them.
constexpr auto delai_lent = std::chrono::milliseconds(1);
// How often the readers' state is asked of the kernel, at most. The look
// costs some microseconds a reader (a file of /proc each), so it is never
// made under a lock: a reader makes it before its task, or whoever waits
// for the readers between two waits (entretien), and the readers added on
// its strength are added then.
constexpr auto intervalle_examen = std::chrono::milliseconds(1);

// Readers at work at once. Every read is a blocking system call, so the
// readers at work are the requests in flight: on a share 20 ms away a folder
// costs three or four round trips (lookup, open, read, close), so 32 in
// flight keep the link busy while the walk, which consumes a folder in well
// under a millisecond, waits for the next. More gave nothing on the delayed
// mount of the benchmark (bench/README.md); on a local disk the readers
// rarely number more than a few, since each answers at once.
constexpr std::size_t fils_max_par_defaut = 32;
// Never more readers than this, stuck ones included.
constexpr std::size_t fils_limite = 512;

// Readers at work at once while the disk answers at once: one per core.
std::size_t fils_minimum();

} // namespace pool_lecture

struct TPoolLecture::TEtat {
    TVerrou m;
    std::condition_variable_any cv;
    struct TEnFile {
        const void* proprietaire;
        TTache tache;
        std::uint64_t volume;
    };
    std::deque<TEnFile> file;
    // Start of each reader's task in hand; horloge::time_point{} when idle.
    std::vector<pool_lecture::horloge::time_point> debuts;
    // The volume of each reader's task in hand (soumet); 0 when idle.
    std::vector<std::uint64_t> volumes;
    // Each reader's thread id, 0 until it has started.
    std::vector<pid_t> tids;
    std::size_t libres = 0;
    std::size_t en_marche = 0;
    std::size_t fils_max = pool_lecture::fils_max_par_defaut;
    // Readers seen waiting on the disk at the last look, and when that was;
    // readers that may still be made on the strength of that look.
    std::size_t lents = 0;
    pool_lecture::horloge::time_point examen{};
    std::size_t ajoutables = 0;
    // A look is under way, outside the lock.
    bool examen_en_cours = false;
};

namespace pool_lecture {

using TEtat = TPoolLecture::TEtat;

// A reader's life: takes the tasks one after the other, for ever.
void lecteur(std::shared_ptr<TEtat> etat, std::size_t place);

// Under the lock: when a look at the readers is due, the threads to look
// at, outside the lock, with examine(); empty when none is due.
std::vector<pid_t> examen_du(TEtat& e, horloge::time_point maintenant);
// Outside every lock: looks at the threads `tids`, then adds as many
// readers as were found waiting on the disk, at most.
void examine(const std::shared_ptr<TEtat>& etat, const std::vector<pid_t>& tids);
// Under the lock: the volumes that hold a stuck reader and `seuil` readers
// or more busy with their tasks.
std::vector<std::uint64_t> volumes_bloques(const TEtat& e, horloge::time_point maintenant,
                                           std::size_t seuil);
// Under the lock: the first task waiting that a reader may start,
// file.end() if none; `attente`, when given, how many may be started.
std::deque<TEtat::TEnFile>::iterator prochaine(TEtat& e, horloge::time_point maintenant,
                                               std::size_t* attente = nullptr);
// Under the lock: another reader when tasks wait for one and the readers at
// work are too few, wait on the disk or are stuck.
void grossit(const std::shared_ptr<TEtat>& etat);
// Under the lock: whether a free reader is to be woken for the tasks
// waiting.
bool a_reveiller(TEtat& e);

} // namespace pool_lecture
