#include "platform/pool_lecture.h"
#include "platform/verrou.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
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
    struct TEnFile {
        const void* proprietaire;
        TTache tache;
        std::uint64_t volume;
    };
    std::deque<TEnFile> file;
    // Start of each reader's task in hand; horloge::time_point{} when idle.
    std::vector<horloge::time_point> debuts;
    // The volume of each reader's task in hand (soumet); 0 when idle.
    std::vector<std::uint64_t> volumes;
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
    // A look is under way, outside the lock.
    bool examen_en_cours = false;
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

// Under the lock: whether reader `i` is busy with one task since at least
// delai_lent, and not yet stuck.
bool occupe_longtemps(const TPoolLecture::TEtat& e, std::size_t i, horloge::time_point maintenant) {
    const auto debut = e.debuts[i];
    return debut != horloge::time_point{} && maintenant - debut >= delai_lent &&
           maintenant - debut < delai_bloque;
}

// Under the lock: how many readers waited on the disk at the last look. A
// look older than intervalle_examen counts for nothing once no reader is
// busy long enough to be looked at.
std::size_t lecteurs_lents(TPoolLecture::TEtat& e, horloge::time_point maintenant) {
    if (e.lents == 0 || e.examen_en_cours || maintenant - e.examen < intervalle_examen) {
        return e.lents;
    }
    for (std::size_t i = 0; i < e.debuts.size(); ++i) {
        if (occupe_longtemps(e, i, maintenant)) {
            return e.lents;
        }
    }
    e.lents = 0;
    e.ajoutables = 0;
    return 0;
}

// Under the lock: when a look is due (tasks wait, readers are busy with one
// task since delai_lent, none was looked at for intervalle_examen, no look
// under way), takes it on: the threads to look at, outside the lock, with
// examine(). Empty when none is due.
std::vector<pid_t> examen_du(TPoolLecture::TEtat& e, horloge::time_point maintenant) {
    std::vector<pid_t> tids;
    if (e.file.empty() || e.examen_en_cours || maintenant - e.examen < intervalle_examen) {
        return tids;
    }
    for (std::size_t i = 0; i < e.debuts.size(); ++i) {
        if (e.tids[i] != 0 && occupe_longtemps(e, i, maintenant)) {
            tids.push_back(e.tids[i]);
        }
    }
    if (!tids.empty()) {
        e.examen_en_cours = true;
        e.examen = maintenant;
    }
    return tids;
}

bool a_reveiller(TPoolLecture::TEtat& e);
void grossit(const std::shared_ptr<TPoolLecture::TEtat>& etat);

// Outside every lock: looks at the threads `tids` (examen_du), then adds as
// many readers as were found waiting on the disk, at most.
void examine(const std::shared_ptr<TPoolLecture::TEtat>& etat, const std::vector<pid_t>& tids) {
    if (tids.empty()) {
        return;
    }
    std::size_t lents = 0;
    for (const pid_t tid : tids) {
        if (attend_le_disque(tid)) {
            ++lents;
        }
    }
    std::unique_lock verrou(etat->m);
    etat->examen_en_cours = false;
    etat->lents = lents;
    etat->ajoutables = lents;
    grossit(etat);
    const bool reveil = a_reveiller(*etat);
    verrou.unlock();
    if (reveil) {
        etat->cv.notify_one();
    }
}

// Under the lock: the volumes that hold a stuck reader and `seuil` readers
// or more busy with their tasks, stuck or not yet; none, mostly. Counting
// those not yet stuck keeps the bound while the first ones are only slow.
std::vector<std::uint64_t> volumes_bloques(const TPoolLecture::TEtat& e,
                                           horloge::time_point maintenant, std::size_t seuil) {
    std::vector<std::uint64_t> pleins;
    const bool un_bloque = std::ranges::any_of(e.debuts, [&](const auto& debut) {
        return debut != horloge::time_point{} && maintenant - debut >= delai_bloque;
    });
    if (!un_bloque) {
        return pleins;
    }
    struct TCompte {
        std::uint64_t volume;
        std::size_t occupes;
        bool bloque;
    };
    std::vector<TCompte> comptes;
    for (std::size_t i = 0; i < e.debuts.size(); ++i) {
        const auto debut = e.debuts[i];
        if (debut == horloge::time_point{} || e.volumes[i] == 0) {
            continue;
        }
        auto it = std::ranges::find(comptes, e.volumes[i], &TCompte::volume);
        if (it == comptes.end()) {
            comptes.push_back({e.volumes[i], 0, false});
            it = comptes.end() - 1;
        }
        ++it->occupes;
        it->bloque = it->bloque || maintenant - debut >= delai_bloque;
    }
    for (const TCompte& c : comptes) {
        if (c.bloque && c.occupes >= seuil) {
            pleins.push_back(c.volume);
        }
    }
    return pleins;
}

// Under the lock: the first task waiting that a reader may start (its volume
// is not one of volumes_bloques, bloques_par_volume), file.end() if none;
// `attente`, when given, how many may be started.
std::deque<TPoolLecture::TEtat::TEnFile>::iterator
prochaine(TPoolLecture::TEtat& e, horloge::time_point maintenant, std::size_t* attente = nullptr) {
    if (attente != nullptr) {
        *attente = e.file.size();
    }
    if (e.file.empty()) {
        return e.file.end();
    }
    const std::vector<std::uint64_t> pleins =
        volumes_bloques(e, maintenant, TPoolLecture::bloques_par_volume);
    if (pleins.empty()) {
        return e.file.begin();
    }
    const auto retenue = [&](const TPoolLecture::TEtat::TEnFile& t) {
        return std::find(pleins.begin(), pleins.end(), t.volume) != pleins.end();
    };
    if (attente != nullptr) {
        *attente -= static_cast<std::size_t>(std::count_if(e.file.begin(), e.file.end(), retenue));
    }
    return std::find_if_not(e.file.begin(), e.file.end(), retenue);
}

// Under the lock: another reader when tasks wait for one and either there
// are fewer readers than cores, or those at work wait on the disk or are
// stuck.
void grossit(const std::shared_ptr<TPoolLecture::TEtat>& etat) {
    if (etat->file.size() <= etat->libres || etat->debuts.size() >= fils_limite) {
        return;
    }
    const auto maintenant = horloge::now();
    std::size_t en_attente = 0;
    prochaine(*etat, maintenant, &en_attente);
    if (en_attente <= etat->libres) {
        return; // the others wait for their volume, not for a reader
    }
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
        nouveaux = std::min({en_attente - etat->libres, etat->fils_max - actifs, etat->ajoutables});
        etat->ajoutables -= nouveaux;
        if (nouveaux == 0) {
            return;
        }
    }
    for (; nouveaux > 0 && etat->debuts.size() < fils_limite; --nouveaux) {
        const std::size_t place = etat->debuts.size();
        etat->debuts.emplace_back();
        etat->volumes.push_back(0);
        etat->tids.push_back(0);
        try {
            std::thread(lecteur, etat, place).detach();
        } catch (const std::system_error&) {
            // No thread to be had now: the readers there are take the task.
            etat->debuts.pop_back();
            etat->volumes.pop_back();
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
        auto suivante = etat->file.end();
        etat->cv.wait(verrou, [&] {
            suivante = prochaine(*etat, horloge::now());
            return suivante != etat->file.end();
        });
        --etat->libres;
        TPoolLecture::TTache tache = std::move(suivante->tache);
        etat->volumes[place] = suivante->volume;
        etat->file.erase(suivante);
        ++etat->en_marche;
        const auto maintenant = horloge::now();
        etat->debuts[place] = maintenant;
        grossit(etat);
        const std::vector<pid_t> a_examiner = examen_du(*etat, maintenant);
        verrou.unlock();
        examine(etat, a_examiner);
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
        etat->volumes[place] = 0;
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
    etat_commun->volumes.clear();
    etat_commun->tids.clear();
    etat_commun->lents = 0;
    etat_commun->examen_en_cours = false;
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

namespace {

// Under `verrou`, which it lets go: queues `tache` (see soumet).
void ajoute(const std::shared_ptr<TPoolLecture::TEtat>& etat, std::unique_lock<TVerrou>& verrou,
            TPoolLecture::TEtat::TEnFile tache, bool d_abord) {
    if (d_abord) {
        etat->file.push_front(std::move(tache));
    } else {
        etat->file.push_back(std::move(tache));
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

} // namespace

void TPoolLecture::soumet(const void* proprietaire, TTache tache, bool d_abord,
                          std::uint64_t volume) {
    std::unique_lock verrou(etat->m);
    ajoute(etat, verrou, {proprietaire, std::move(tache), volume}, d_abord);
}

bool TPoolLecture::soumet_en_avance(const void* proprietaire, TTache tache, std::uint64_t volume) {
    std::unique_lock verrou(etat->m);
    if (volume != 0 && std::ranges::count(volumes_bloques(*etat, horloge::now(), 1), volume) != 0) {
        return false; // `tache` is let go outside the lock, on return
    }
    ajoute(etat, verrou, {proprietaire, std::move(tache), volume}, false);
    return true;
}

void TPoolLecture::entretien() {
    std::unique_lock verrou(etat->m);
    grossit(etat);
    const bool reveil = a_reveiller(*etat);
    const std::vector<pid_t> a_examiner = examen_du(*etat, horloge::now());
    verrou.unlock();
    if (reveil) {
        etat->cv.notify_one();
    }
    examine(etat, a_examiner);
}

void TPoolLecture::retire(const void* proprietaire) {
    std::deque<TEtat::TEnFile> retirees;
    {
        std::lock_guard verrou(etat->m);
        auto& file = etat->file;
        for (auto it = file.begin(); it != file.end();) {
            if (it->proprietaire == proprietaire) {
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

std::size_t TPoolLecture::au_travail() const {
    std::lock_guard verrou(etat->m);
    return etat->en_marche;
}

std::size_t TPoolLecture::bloques() const {
    std::lock_guard verrou(etat->m);
    const auto maintenant = horloge::now();
    return static_cast<std::size_t>(std::ranges::count_if(etat->debuts, [&](const auto& debut) {
        return debut != horloge::time_point{} && maintenant - debut >= delai_bloque;
    }));
}

void TPoolLecture::fixe_fils_max(std::size_t n) {
    std::lock_guard verrou(etat->m);
    etat->fils_max = n == 0 ? 1 : n;
}

std::size_t TPoolLecture::fils_max() const {
    std::lock_guard verrou(etat->m);
    return etat->fils_max;
}

std::uint64_t volume_du_chemin(const std::string& chemin) {
    // Apart from the devices, which are far below.
    return std::hash<std::string>{}(chemin) | std::uint64_t{1} << 63;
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
                     bool d_abord, std::uint64_t volume) {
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
        d_abord, volume);
    std::unique_lock verrou(attente_fond->m);
    const bool fini = attend_les_lecteurs(
                          attente_fond->cv, verrou, [&] { return attente_fond->fini; }, attente) ||
                      attente_fond->fini;
    return fini && !attente_fond->echoue;
}
