#include "platform/pool_lecture.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

using horloge = std::chrono::steady_clock;

// A reader busy with one task for longer than this is taken as stuck in the
// kernel (a share that no longer answers): another reader is made in its
// place, so that a stuck folder never holds the walks that follow.
constexpr auto delai_bloque = std::chrono::seconds(1);
// A reader busy with one task for longer than this waits on the disk (a
// delayed link, a slow drive): more readers then mean more requests in
// flight. Below it the disk answers at once, and more readers than cores
// would only take turns on them.
constexpr auto delai_lent = std::chrono::milliseconds(1);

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

std::size_t fils_minimum() {
    const unsigned coeurs = std::thread::hardware_concurrency();
    return coeurs < 2 ? 2 : coeurs;
}

} // namespace

struct TPoolLecture::TEtat {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<const void*, TTache>> file;
    // Start of each reader's task in hand; horloge::time_point{} when idle.
    std::vector<horloge::time_point> debuts;
    std::size_t libres = 0;
    std::size_t en_marche = 0;
    std::size_t fils_max = fils_max_par_defaut;
};

namespace {

void lecteur(std::shared_ptr<TPoolLecture::TEtat> etat, std::size_t place);

// Under the lock: another reader when tasks wait for one and either there
// are fewer readers than cores, or those at work are slow or stuck.
void grossit(const std::shared_ptr<TPoolLecture::TEtat>& etat) {
    if (etat->file.size() <= etat->libres || etat->debuts.size() >= fils_limite) {
        return;
    }
    const auto maintenant = horloge::now();
    std::size_t actifs = 0;
    std::size_t lents = 0;
    for (const auto& debut : etat->debuts) {
        if (debut == horloge::time_point{}) {
            ++actifs;
        } else if (maintenant - debut < delai_bloque) {
            ++actifs;
            lents += maintenant - debut >= delai_lent ? 1 : 0;
        }
    }
    if (actifs >= etat->fils_max ||
        (actifs >= fils_minimum() && lents == 0 && actifs == etat->debuts.size())) {
        return;
    }
    // As many as there are tasks waiting, when the readers are slow: each
    // is a request in flight.
    std::size_t nouveaux = 1;
    if (lents > 0) {
        nouveaux = std::min(etat->file.size() - etat->libres, etat->fils_max - actifs);
    }
    for (; nouveaux > 0 && etat->debuts.size() < fils_limite; --nouveaux) {
        const std::size_t place = etat->debuts.size();
        etat->debuts.emplace_back();
        try {
            std::thread(lecteur, etat, place).detach();
        } catch (const std::system_error&) {
            // No thread to be had now: the readers there are take the task.
            etat->debuts.pop_back();
            return;
        }
    }
}

void lecteur(std::shared_ptr<TPoolLecture::TEtat> etat, std::size_t place) {
    std::unique_lock verrou(etat->m);
    for (;;) {
        ++etat->libres;
        etat->cv.wait(verrou, [&] { return !etat->file.empty(); });
        --etat->libres;
        TPoolLecture::TTache tache = std::move(etat->file.front().second);
        etat->file.pop_front();
        ++etat->en_marche;
        etat->debuts[place] = horloge::now();
        grossit(etat);
        verrou.unlock();
        try {
            tache();
        } catch (...) {
            // A task says what went wrong through what it shares; nothing
            // may end a reader.
        }
        tache = nullptr; // what it shared is let go outside the lock
        verrou.lock();
        etat->debuts[place] = horloge::time_point{};
        --etat->en_marche;
    }
}

} // namespace

TPoolLecture::TPoolLecture() : etat(std::make_shared<TEtat>()) {}

namespace {

TPoolLecture::TEtat* etat_commun = nullptr;

// A child made by fork() has none of the readers: it starts with none, and
// the lock is never copied held.
void avant_fork() {
    etat_commun->m.lock();
}
void apres_fork_parent() {
    etat_commun->m.unlock();
}
void apres_fork_enfant() {
    // No thread of the child uses them: made afresh, without the waiters
    // of the parent's readers.
    new (&etat_commun->m) std::mutex();
    new (&etat_commun->cv) std::condition_variable();
    etat_commun->file.clear();
    etat_commun->debuts.clear();
    etat_commun->libres = 0;
    etat_commun->en_marche = 0;
}

} // namespace

TPoolLecture& TPoolLecture::commun() {
    // Never destroyed: readers may still be at work when the program ends.
    static TPoolLecture* const pool = [] {
        auto* nouveau = new TPoolLecture();
        etat_commun = nouveau->etat.get();
        pthread_atfork(avant_fork, apres_fork_parent, apres_fork_enfant);
        return nouveau;
    }();
    return *pool;
}

void TPoolLecture::soumet(const void* proprietaire, TTache tache) {
    std::unique_lock verrou(etat->m);
    etat->file.emplace_back(proprietaire, std::move(tache));
    grossit(etat);
    etat->cv.notify_one();
}

void TPoolLecture::entretien() {
    std::unique_lock verrou(etat->m);
    grossit(etat);
}

void TPoolLecture::retire(const void* proprietaire) {
    std::deque<std::pair<const void*, TTache>> retirees;
    {
        std::lock_guard verrou(etat->m);
        auto& file = etat->file;
        for (auto it = file.begin(); it != file.end();) {
            if (it->first == proprietaire) {
                retirees.push_back(std::move(*it));
                it = file.erase(it);
            } else {
                ++it;
            }
        }
    }
    // `retirees` lets go of what the tasks shared here, outside the lock.
}

std::size_t TPoolLecture::en_cours() const {
    std::lock_guard verrou(etat->m);
    return etat->file.size() + etat->en_marche;
}

std::size_t TPoolLecture::fils() const {
    std::lock_guard verrou(etat->m);
    return etat->debuts.size();
}

void TPoolLecture::fixe_fils_max(std::size_t n) {
    std::lock_guard verrou(etat->m);
    etat->fils_max = n == 0 ? 1 : n;
}

std::size_t TPoolLecture::fils_max() const {
    std::lock_guard verrou(etat->m);
    return etat->fils_max;
}

namespace {

struct TAttenteFond {
    std::mutex m;
    std::condition_variable cv;
    bool fini = false;
};

} // namespace

bool execute_en_fond(std::function<void()> travail, const std::function<bool()>& attente) {
    auto attente_fond = std::make_shared<TAttenteFond>();
    TPoolLecture::commun().soumet(attente_fond.get(), [attente_fond, travail = std::move(travail)] {
        travail();
        std::lock_guard verrou(attente_fond->m);
        attente_fond->fini = true;
        attente_fond->cv.notify_all();
    });
    std::unique_lock verrou(attente_fond->m);
    for (;;) {
        if (attente_fond->cv.wait_for(verrou, std::chrono::milliseconds(10),
                                      [&] { return attente_fond->fini; })) {
            return true;
        }
        verrou.unlock();
        TPoolLecture::commun().entretien();
        const bool continuer = !attente || attente();
        verrou.lock();
        if (!continuer) {
            return attente_fond->fini;
        }
    }
}
