#include "platform/pool_lecture.h"
#include "platform/verrou.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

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
// How often the readers' state is asked of the kernel, at most.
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

// Asked once: the C library reads it from a file of /sys at each call.
// Readers at work at once while the disk answers at once: one per core.
std::size_t fils_minimum() {
    static const std::size_t minimum = [] {
        const unsigned coeurs = std::thread::hardware_concurrency();
        return std::size_t{coeurs < 2 ? 2u : coeurs};
    }();
    return minimum;
}

} // namespace

struct TPoolLecture::TEtat {
    TVerrou m;
    std::condition_variable_any cv;
    std::deque<std::pair<const void*, TTache>> file;
    // Start of each reader's task in hand; horloge::time_point{} when idle.
    std::vector<horloge::time_point> debuts;
    // Each reader's thread id, 0 until it has started.
    std::vector<pid_t> tids;
    std::size_t libres = 0;
    std::size_t en_marche = 0;
    std::size_t fils_max = fils_max_par_defaut;
    // Readers seen waiting on the disk at the last look, and when that was;
    // readers that may still be made on the strength of that look.
    std::size_t lents = 0;
    horloge::time_point examen{};
    std::size_t ajoutables = 0;
};

namespace {

void lecteur(std::shared_ptr<TPoolLecture::TEtat> etat, std::size_t place);

// Whether the thread `tid` of this process sleeps in a call to the kernel
// other than a wait on a lock of its own: then it waits on a device or on
// a server. A thread that waits for a core reads "running".
bool attend_le_disque(pid_t tid) {
    char chemin[64];
    std::snprintf(chemin, sizeof chemin, "/proc/self/task/%d/syscall", static_cast<int>(tid));
    const int fd = open(chemin, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true; // not to be known: taken as the time says
    }
    char texte[32];
    const ssize_t n = read(fd, texte, sizeof texte - 1);
    close(fd);
    if (n <= 0) {
        return true;
    }
    texte[n] = '\0';
    if (texte[0] < '0' || texte[0] > '9') {
        return false; // "running"
    }
    return std::strtol(texte, nullptr, 10) != SYS_futex;
}

// Under the lock: how many readers wait on the disk now, looked at most
// once in intervalle_examen. Only readers busy with one task for
// delai_lent are asked about.
std::size_t lecteurs_lents(TPoolLecture::TEtat& e, horloge::time_point maintenant) {
    if (maintenant - e.examen < intervalle_examen) {
        return e.lents;
    }
    e.examen = maintenant;
    e.lents = 0;
    e.ajoutables = 0;
    for (std::size_t i = 0; i < e.debuts.size(); ++i) {
        const auto debut = e.debuts[i];
        if (debut != horloge::time_point{} && maintenant - debut >= delai_lent &&
            maintenant - debut < delai_bloque && e.tids[i] != 0 && attend_le_disque(e.tids[i])) {
            ++e.lents;
        }
    }
    e.ajoutables = e.lents;
    return e.lents;
}

// Under the lock: another reader when tasks wait for one and either there
// are fewer readers than cores, or those at work wait on the disk or are
// stuck.
void grossit(const std::shared_ptr<TPoolLecture::TEtat>& etat) {
    if (etat->file.size() <= etat->libres || etat->debuts.size() >= fils_limite) {
        return;
    }
    const auto maintenant = horloge::now();
    std::size_t actifs = 0;
    for (const auto& debut : etat->debuts) {
        if (debut == horloge::time_point{} || maintenant - debut < delai_bloque) {
            ++actifs;
        }
    }
    if (actifs >= etat->fils_max) {
        return;
    }
    std::size_t nouveaux = 1;
    if (actifs >= fils_minimum() && actifs == etat->debuts.size()) {
        // As many more as wait on the disk, at most, in each look: each is
        // one more request in flight, and on a share the readers double
        // every look until the tasks waiting are all in flight. A reader
        // that waited once on a warm disk adds only one.
        lecteurs_lents(*etat, maintenant);
        nouveaux =
            std::min({etat->file.size() - etat->libres, etat->fils_max - actifs, etat->ajoutables});
        etat->ajoutables -= nouveaux;
        if (nouveaux == 0) {
            return;
        }
    }
    for (; nouveaux > 0 && etat->debuts.size() < fils_limite; --nouveaux) {
        const std::size_t place = etat->debuts.size();
        etat->debuts.emplace_back();
        etat->tids.push_back(0);
        try {
            std::thread(lecteur, etat, place).detach();
        } catch (const std::system_error&) {
            // No thread to be had now: the readers there are take the task.
            etat->debuts.pop_back();
            etat->tids.pop_back();
            return;
        }
    }
}

// Under the lock: whether a free reader is to be woken for the tasks
// waiting. While the disk answers at once, one reader per core at work is
// enough: a reader that ends a task takes the next without sleeping, and
// each reader woken costs the waker a call to the kernel and its core a
// switch. While the readers wait on the disk, each one more at work is one
// more request in flight. A stuck reader counts for none.
bool a_reveiller(TPoolLecture::TEtat& e) {
    if (e.file.empty() || e.libres == 0) {
        return false;
    }
    const auto maintenant = horloge::now();
    std::size_t au_travail = 0;
    for (const auto& debut : e.debuts) {
        if (debut != horloge::time_point{} && maintenant - debut < delai_bloque) {
            ++au_travail;
        }
    }
    const std::size_t voulus = au_travail >= fils_minimum() && lecteurs_lents(e, maintenant) > 0
                                   ? e.fils_max
                                   : fils_minimum();
    return au_travail < voulus;
}

void lecteur(std::shared_ptr<TPoolLecture::TEtat> etat, std::size_t place) {
    std::unique_lock verrou(etat->m);
    etat->tids[place] = gettid();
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
            // Each task ends what it owes someone whatever it throws (a
            // folder's read completes as not read, a call waited for says
            // it failed): nothing is left here to tell, and nothing may end
            // a reader.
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
    new (&etat_commun->m) TVerrou();
    new (&etat_commun->cv) std::condition_variable_any();
    etat_commun->file.clear();
    etat_commun->debuts.clear();
    etat_commun->tids.clear();
    etat_commun->lents = 0;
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

void TPoolLecture::soumet(const void* proprietaire, TTache tache, bool d_abord) {
    std::unique_lock verrou(etat->m);
    if (d_abord) {
        etat->file.emplace_front(proprietaire, std::move(tache));
    } else {
        etat->file.emplace_back(proprietaire, std::move(tache));
    }
    grossit(etat);
    // Someone waits for a task put first: a free reader takes it now rather
    // than after the reads at work.
    const bool reveil = (d_abord && etat->libres > 0) || a_reveiller(*etat);
    verrou.unlock();
    // Woken outside the lock, so that the reader does not wake only to wait
    // for it.
    if (reveil) {
        etat->cv.notify_one();
    }
}

void TPoolLecture::entretien() {
    std::unique_lock verrou(etat->m);
    grossit(etat);
    const bool reveil = a_reveiller(*etat);
    verrou.unlock();
    if (reveil) {
        etat->cv.notify_one();
    }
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
    bool echoue = false; // the work threw
};

} // namespace

bool execute_en_fond(std::function<void()> travail, const std::function<bool()>& attente,
                     bool d_abord) {
    auto attente_fond = std::make_shared<TAttenteFond>();
    TPoolLecture::commun().soumet(
        attente_fond.get(),
        [attente_fond, travail = std::move(travail)] {
            bool echoue = false;
            try {
                travail();
            } catch (...) {
                echoue = true; // no answer: the waiter must not wait for ever
            }
            std::lock_guard verrou(attente_fond->m);
            attente_fond->echoue = echoue;
            attente_fond->fini = true;
            attente_fond->cv.notify_all();
        },
        d_abord);
    std::unique_lock verrou(attente_fond->m);
    const bool fini = attend_les_lecteurs(
                          attente_fond->cv, verrou, [&] { return attente_fond->fini; }, attente) ||
                      attente_fond->fini;
    return fini && !attente_fond->echoue;
}
