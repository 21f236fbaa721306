#pragma once
// One blocking call of the file system, run on a thread of its own, so that
// the thread that asks never waits on a volume that does not answer (a
// network share that hangs, a drive that spins up).
//
// The answer comes back through state that both threads share. Whoever asked
// may stop waiting at any time: the thread is then left to end on its own,
// or to stay blocked in the kernel for as long as the volume wants; it is
// never joined, and it touches nothing but that shared state, which lives as
// long as one of the two holds it.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The part of a call that does not depend on its answer's type: whether it
// has answered, and waiting for that.
class TAppelAttendu {
public:
    // True once the call has returned (or thrown).
    bool pret() const;
    // Waits at most `duree` for the call to return; true once it has.
    bool attend(std::chrono::nanoseconds duree) const;
    // Waits for as long as the call takes.
    void attend_fin() const;

    // What both threads share.
    struct TPartage {
        mutable std::mutex verrou;
        std::condition_variable fini;
        bool pret = false;
        std::exception_ptr erreur;
    };

protected:
    explicit TAppelAttendu(std::shared_ptr<TPartage> partage) : partage(std::move(partage)) {}
    // Runs `travail` on a thread of its own, then marks the call as ended.
    // When no thread can be made, the call runs here.
    static void lance(const std::shared_ptr<TPartage>& partage, std::function<void()> travail);

    std::shared_ptr<TPartage> partage;
};

template <class T> class TAppelEnFond : public TAppelAttendu {
public:
    explicit TAppelEnFond(std::function<T()> appel) : TAppelAttendu(std::make_shared<TEtat>()) {
        auto etat = std::static_pointer_cast<TEtat>(partage);
        lance(partage, [etat, appel = std::move(appel)] {
            T reponse = appel();
            std::lock_guard garde(etat->verrou);
            etat->reponse.emplace(std::move(reponse));
        });
    }

    // The call's answer, once pret(); what it threw is thrown again here.
    T resultat() const {
        attend_fin();
        auto etat = std::static_pointer_cast<TEtat>(partage);
        std::lock_guard garde(etat->verrou);
        if (etat->erreur)
            std::rethrow_exception(etat->erreur);
        return *etat->reponse;
    }

private:
    struct TEtat : TPartage {
        std::optional<T> reponse;
    };
};

// Calls started and not yet returned, abandoned ones included: threads that
// may still be blocked in the kernel.
int appels_en_cours();
