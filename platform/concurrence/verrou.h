#pragma once
// A lock for the few microseconds that the readers and the walk hold theirs:
// taken after a short spin rather than at once put to sleep, since a sleep
// and the wake-up that ends it cost both threads far more than the wait (on
// a virtual machine, each wake-up of another core is a trip through the
// host). Waited on with std::condition_variable_any.
//
// The spins are bounded in time, not in pauses: a pause lasts from a few
// nanoseconds to well over a hundred from one processor to the next.
#include <chrono>
#include <mutex>

// A pause of a spinning loop: the core is told that the thread waits.
inline void pause_processeur() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins until `pret()`, for `duree` at most: whether `pret()` came true.
// The clock is read once in a few pauses, a reading costing about as much
// as a pause.
template <typename TPret> bool attend_en_tournant(std::chrono::nanoseconds duree, TPret pret) {
    if (pret()) {
        return true;
    }
    const auto fin = std::chrono::steady_clock::now() + duree;
    for (;;) {
        for (int pause = 0; pause < 8; ++pause) {
            pause_processeur();
            if (pret()) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= fin) {
            return false;
        }
    }
}

// About as long as a reader takes to read a small folder from a warm disk.
constexpr std::chrono::microseconds attente_avant_sommeil{40};

class TVerrou {
public:
    void lock() {
        if (!attend_en_tournant(spin, [this] { return m.try_lock(); })) {
            m.lock();
        }
    }
    bool try_lock() { return m.try_lock(); }
    void unlock() { m.unlock(); }

private:
    // Longer than the readers and the walk hold the lock.
    static constexpr std::chrono::microseconds spin{5};

    std::mutex m;
};
