/*
 * Submits work to the shared reader pool, then blocks on a private TAttenteFond until the work
 * ends or attente gives up. The task and the caller share that state, so a caller that stops
 * waiting leaves the task free to finish and signal later. The state's address tags the task as
 * its owner in the pool.
 */
#include "platform/concurrence/pool_lecture.h"

#include <condition_variable>
#include <memory>
#include <mutex>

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
    // After a false return the lock is held again, so fini is read once more: the work may have
    // ended just as attente gave up.
    const bool fini = attend_les_lecteurs(
                          attente_fond->cv, verrou, [&] { return attente_fond->fini; }, attente) ||
                      attente_fond->fini;
    return fini && !attente_fond->echoue;
}
