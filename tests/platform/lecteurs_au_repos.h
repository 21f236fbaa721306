#pragma once
// The wait for the readers to have nothing left, queued or running.
#include "platform/concurrence/pool_lecture.h"

#include <chrono>
#include <thread>

// Waits for the readers to have nothing left, or fails after a generous
// deadline.
inline bool lecteurs_au_repos() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TPoolLecture::commun().en_cours() != 0) {
        if (std::chrono::steady_clock::now() > fin) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}
