/*
 * Tests convertit_entier, which turns text into an optional 32-bit signed value, and
 * texte_erreur_entier, which builds the French error message. It also tests StrToInt, which
 * returns the value or throws TErreurConversion carrying that message. Decimal text may have
 * leading spaces and a sign. Hexadecimal text uses "$", "x", "X", "0x" or "0X", takes no sign, and
 * wraps its 32 bits into the signed range.
 */
#include "platform/texte/entier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A nullopt valeur means the text must be refused.
struct Cas {
    std::string texte;
    std::optional<std::int32_t> valeur;
};

TEST(ConvertitEntier, AcceptsExactlyTheIntegerForms) {
    // Hex values fill 32 bits and are read as signed: 0xFFFFFFFF gives -1 and $80000000 gives the
    // minimum. Decimal beyond ±2^31 is refused. "$000000001" shows that leading zeros do not count
    // against the 32-bit limit. The minimum is written as -2147483647 - 1 because 2147483648 does
    // not fit in int.
    const std::vector<Cas> cas = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"10 ", std::nullopt},
        {"1e3", std::nullopt},
        {"+10", 10},
        {"-5", -5},
        {"$FF", 255},
        {"0x7FFFFFFF", 2147483647},
        {"0xFFFFFFFF", -1},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", std::nullopt},
        {"ten", std::nullopt},
        {"10", 10},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"  42", 42},
        {"  -42", -42},
        {"99999999999999999999", std::nullopt},
        // Only spaces are skipped, and only in front.
        {"\t5", std::nullopt},
        {"5\t", std::nullopt},
        {"- 5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"1 0", std::nullopt},
        {"10.0", std::nullopt},
        // Hexadecimal: "$", "x", "X", "0x", "0X", no sign, 32 bits at most.
        {"x1f", 31},
        {"X1F", 31},
        {"0X1f", 31},
        {"$ff", 255},
        {"  $10", 16},
        {"$80000000", -2147483647 - 1},
        {"$000000001", 1},
        {"$100000000", std::nullopt},
        {"0x1FFFFFFFF", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"$FG", std::nullopt},
        {"$FF ", std::nullopt},
        {"-$FF", std::nullopt},
        {"+0x10", std::nullopt},
        {"$-1", std::nullopt},
        {"00x10", std::nullopt},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(convertit_entier(c.texte), c.valeur) << "'" << c.texte << "'";
    }
}

TEST(ConvertitEntier, ErrorTextQuotesTheTextAsItStands) {
    // The text is quoted exactly, trailing space and empty text included. è is spelled out as its
    // UTF-8 bytes.
    EXPECT_EQ(texte_erreur_entier("10 "), "'10 ' n'est pas une valeur enti\xC3\xA8re correcte");
    EXPECT_EQ(texte_erreur_entier(""), "'' n'est pas une valeur enti\xC3\xA8re correcte");
}

TEST(StrToInt, GivesTheValueOrRaisesWithTheErrorText) {
    EXPECT_EQ(StrToInt(" 10"), 10);
    EXPECT_EQ(StrToInt("0xFFFFFFFF"), -1);
    try {
        StrToInt("dix");
        FAIL() << "no exception";
    } catch (const TErreurConversion& e) {
        EXPECT_STREQ(e.what(), "'dix' n'est pas une valeur enti\xC3\xA8re correcte");
    }
    EXPECT_THROW(StrToInt(""), TErreurConversion);
    // An overflowing value also throws, and the throw is caught as a std::runtime_error.
    EXPECT_THROW(StrToInt("2147483648"), std::runtime_error);
}

} // namespace
