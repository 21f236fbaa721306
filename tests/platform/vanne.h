#pragma once
// A call that returns only once the vanne is opened, as a volume that does
// not answer; it counts the calls that came to it.
#include <atomic>
#include <condition_variable>
#include <mutex>

struct TVanne {
    std::mutex verrou;
    std::condition_variable ouverte_cv;
    bool ouverte = false;
    std::atomic<int> appels{0};
    void ouvre() {
        {
            std::lock_guard garde(verrou);
            ouverte = true;
        }
        ouverte_cv.notify_all();
    }
    void attend() {
        ++appels;
        std::unique_lock garde(verrou);
        ouverte_cv.wait(garde, [this] { return ouverte; });
    }
};
