// One blocking call on a thread of its own: its answer comes back, what it
// throws is thrown to the asker, and an asker that stops waiting is never
// held by a call that does not return.
#include "platform/concurrence/appel_en_fond.h"
#include "platform/concurrence/fin_du_programme.h"
#include "platform/vanne.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A call counts as under way until its thread has let go of what it holds,
// a moment after its answer came: the calls of the tests before must have
// ended before a test counts its own.
void attend_la_fin_des_appels() {
    const auto limite = std::chrono::steady_clock::now() + 30s;
    while (appels_en_cours() != 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    ASSERT_EQ(appels_en_cours(), 0);
}

TEST(AppelEnFond, DonneLaReponse) {
    TAppelEnFond<std::string> appel([] { return std::string("C:\\films"); });
    EXPECT_EQ(appel.resultat(), "C:\\films");
    EXPECT_TRUE(appel.pret());
}

TEST(AppelEnFond, RelanceCeQueLAppelLance) {
    TAppelEnFond<int> appel([]() -> int { throw std::runtime_error("volume perdu"); });
    appel.attend_fin();
    EXPECT_TRUE(appel.pret());
    EXPECT_THROW(appel.resultat(), std::runtime_error);
}

// The asker waits as long as it chooses, then leaves; the call ends on its
// own later, and only then stops counting as under way.
TEST(AppelEnFond, AbandonneSansAttendre) {
    attend_la_fin_des_appels();
    auto vanne = std::make_shared<TVanne>();
    const int avant = 0;
    std::optional<TAppelEnFond<int>> appel;
    appel.emplace([vanne] {
        vanne->attend();
        return 7;
    });
    EXPECT_FALSE(appel->attend(20ms));
    EXPECT_FALSE(appel->pret());
    EXPECT_EQ(appels_en_cours(), avant + 1);
    // Abandoned: nothing of the asker's side is left to the call.
    appel.reset();
    vanne->ouvre();
    const auto limite = std::chrono::steady_clock::now() + 30s;
    while (appels_en_cours() != avant && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    EXPECT_EQ(appels_en_cours(), avant);
}

// With no call under way, the program ends the ordinary way.
TEST(AppelEnFond, FinOrdinaireSansAppelEnCours) {
    attend_la_fin_des_appels();
    EXPECT_EQ(fin_du_programme(3), 3);
}

} // namespace
