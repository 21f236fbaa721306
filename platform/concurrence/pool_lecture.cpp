#include "platform/concurrence/pool_lecture.h"
#include "platform/concurrence/pool_lecture_etat.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>
#include <utility>

using namespace pool_lecture;

namespace pool_lecture {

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

} // namespace pool_lecture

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
