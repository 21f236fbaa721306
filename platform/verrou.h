#pragma once
// A lock for the few microseconds that the readers and the walk hold theirs:
// taken after a short spin rather than at once put to sleep, since a sleep
// and the wake-up that ends it cost both threads far more than the wait (on
// a virtual machine, each wake-up of another core is a trip through the
// host). Waited on with std::condition_variable_any.
#include <mutex>

// A pause of a spinning loop: the core is told that the thread waits.
inline void pause_processeur() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Pauses that last about as long as a reader takes to read a small folder
// from a warm disk (some tens of microseconds).
constexpr int essais_avant_sommeil = 2000;

class TVerrou {
public:
    void lock() {
        for (int essai = 0; essai < essais; ++essai) {
            if (m.try_lock()) {
                return;
            }
            pause_processeur();
        }
        m.lock();
    }
    bool try_lock() { return m.try_lock(); }
    void unlock() { m.unlock(); }

private:
    // About ten microseconds of spinning.
    static constexpr int essais = 200;

    std::mutex m;
};
