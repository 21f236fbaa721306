// The readers: a task stuck in them never holds whoever waits for it, nor
// the tasks that follow.
#include "platform/concurrence/pool_lecture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

namespace {

// A task held until the test lets it go, as a read held by a share that
// does not answer.
struct TVerrou {
    std::mutex m;
    std::condition_variable cv;
    bool libre = false;
    bool fini = false;
    void attend() {
        std::unique_lock v(m);
        cv.wait(v, [&] { return libre; });
    }
    void libere() {
        std::lock_guard v(m);
        libre = true;
        cv.notify_all();
    }
};

TEST(PoolLecture, AttenteAbandonneeSansAttendreLaTacheBloquee) {
    auto verrou = std::make_shared<TVerrou>();
    int passes = 0;
    const auto debut = std::chrono::steady_clock::now();
    // The events run while the task is held; the third pass gives up.
    const bool fini = execute_en_fond(
        [verrou] {
            verrou->attend();
            std::lock_guard v(verrou->m);
            verrou->fini = true;
            verrou->cv.notify_all();
        },
        [&] { return ++passes < 3; });
    EXPECT_FALSE(fini);
    EXPECT_EQ(passes, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(5));

    // Another task does not wait for the stuck one.
    bool autre = false;
    EXPECT_TRUE(execute_en_fond([&autre] { autre = true; }, [] { return true; }));
    EXPECT_TRUE(autre);

    // Let go, the abandoned task ends on what it shares.
    verrou->libere();
    EXPECT_TRUE(execute_en_fond(
        [verrou] {
            std::unique_lock v(verrou->m);
            verrou->cv.wait_for(v, std::chrono::seconds(20), [&] { return verrou->fini; });
        },
        [] { return true; }));
    std::lock_guard v(verrou->m);
    EXPECT_TRUE(verrou->fini);
}

// A call whose work throws (out of memory, say) answers at once that it
// gave no answer: its waiter never waits for ever, and the reader serves
// the next call.
TEST(PoolLecture, TravailQuiEchoueRendLaMain) {
    for (const bool memoire : {true, false}) {
        SCOPED_TRACE(memoire);
        int passes = 0;
        // Gives up after a long while, so that a wait for ever fails here.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const bool fini = execute_en_fond(
            [memoire] {
                if (memoire) {
                    throw std::bad_alloc();
                }
                throw std::runtime_error("panne");
            },
            [&] {
                ++passes;
                return std::chrono::steady_clock::now() < limite;
            });
        EXPECT_FALSE(fini);
        EXPECT_LT(std::chrono::steady_clock::now(), limite);
        bool autre = false;
        EXPECT_TRUE(execute_en_fond([&autre] { autre = true; }, [] { return true; }));
        EXPECT_TRUE(autre);
    }
}

} // namespace
