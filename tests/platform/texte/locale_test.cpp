#include "platform/texte/locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Puts LC_NUMERIC back as it was, whatever the test did to it.
class LocaleNumerique : public ::testing::Test {
protected:
    void SetUp() override { precedente = std::setlocale(LC_NUMERIC, nullptr); }
    void TearDown() override { std::setlocale(LC_NUMERIC, precedente.c_str()); }
    std::string precedente;
};

TEST_F(LocaleNumerique, SeparatorFollowsTheCurrentLocale) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr)
        << "the fr_FR.UTF-8 locale must be installed (scripts/prepare does it)";
    EXPECT_EQ(separateur_decimal(), ",");

    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    EXPECT_EQ(separateur_decimal(), ".");

    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    EXPECT_EQ(separateur_decimal(), ".");

    // Several bytes, all kept: U+066B.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "ps_AF.UTF-8"), nullptr)
        << "the ps_AF.UTF-8 locale must be installed (scripts/prepare does it)";
    EXPECT_EQ(separateur_decimal(), "\xD9\xAB");

    // Read again at each call: a change of locale shows at once.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr);
    EXPECT_EQ(separateur_decimal(), ",");
}

} // namespace
