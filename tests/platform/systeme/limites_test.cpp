/*
 * Lowers the soft open-file limit to 64, then checks that releve_limite_fichiers raises the soft
 * limit to the hard limit without changing the hard limit, and puts the old limits back.
 */
#include "platform/systeme/limites.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

TEST(Limites, LaLimiteSoupleDesFichiersOuvertsMonteALaLimiteDure) {
    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &avant), 0);
    rlimit basse = avant;
    basse.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &basse), 0);
    releve_limite_fichiers();
    rlimit apres{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &apres), 0);
    EXPECT_EQ(apres.rlim_cur, avant.rlim_max);
    EXPECT_EQ(apres.rlim_max, avant.rlim_max);
    setrlimit(RLIMIT_NOFILE, &avant);
}

} // namespace
