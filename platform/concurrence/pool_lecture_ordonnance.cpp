// Which task a reader takes next, and when the pool takes another reader:
// the readers' state asked of the kernel, the volumes that hold stuck
// readers, the growth of the pool.
#include "platform/concurrence/pool_lecture_etat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace pool_lecture {

// Asked once: the C library reads it from a file of /sys at each call.
std::size_t fils_minimum() {
    static const std::size_t minimum = [] {
        const unsigned coeurs = std::thread::hardware_concurrency();
        return std::size_t{coeurs < 2 ? 2u : coeurs};
    }();
    return minimum;
}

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
prochaine(TPoolLecture::TEtat& e, horloge::time_point maintenant, std::size_t* attente) {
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

} // namespace pool_lecture
