/*
 * Runs one call on a detached thread and reports its end through the TPartage both threads hold.
 * termine sets pret and the exception under the lock, then wakes every waiter; pret, attend and
 * attend_fin read the same flag under that lock. en_cours counts each call from before its thread
 * is made until after the call and its captures are released, and appels_en_cours reports that
 * count.
 */
#include "platform/concurrence/appel_en_fond.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> en_cours{0};

void termine(const std::shared_ptr<TAppelAttendu::TPartage>& partage, std::exception_ptr erreur) {
    {
        std::lock_guard garde(partage->verrou);
        partage->pret = true;
        partage->erreur = std::move(erreur);
    }
    partage->fini.notify_all();
}

} // namespace

bool TAppelAttendu::pret() const {
    std::lock_guard garde(partage->verrou);
    return partage->pret;
}

bool TAppelAttendu::attend(std::chrono::nanoseconds duree) const {
    std::unique_lock garde(partage->verrou);
    // The predicate covers a call that ended before the wait began, as well as spurious wakeups.
    return partage->fini.wait_for(garde, duree, [this] { return partage->pret; });
}

void TAppelAttendu::attend_fin() const {
    std::unique_lock garde(partage->verrou);
    partage->fini.wait(garde, [this] { return partage->pret; });
}

void TAppelAttendu::lance(const std::shared_ptr<TPartage>& partage, std::function<void()> travail) {
    // Holding the work behind a shared pointer means the copy of execute handed to std::thread and
    // the local one reach the same function, so clearing it releases the captures once.
    auto tache = std::make_shared<std::function<void()>>(std::move(travail));
    auto execute = [partage, tache] {
        std::exception_ptr erreur;
        try {
            (*tache)();
        } catch (...) {
            erreur = std::current_exception();
        }
        termine(partage, std::move(erreur));
        // What the call holds goes before it counts as ended.
        *tache = nullptr;
        --en_cours;
    };
    // The count is raised before the thread exists, so a running call is never uncounted. The
    // inline fallback lowers it too.
    ++en_cours;
    try {
        std::thread(execute).detach();
    } catch (const std::system_error&) {
        // No thread to be had (a limit of the system): the call runs here.
        execute();
    }
}

int appels_en_cours() {
    return en_cours.load();
}
