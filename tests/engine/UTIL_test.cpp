/*
 * Checks UTIL's list helpers against tables of expected results: taking the n-th field of a
 * separated list, counting a character, trimming spaces and replacing one character by another.
 */
#include "engine/UTIL.h"

#include <gtest/gtest.h>

namespace {

struct TCasExtrait {
    std::string liste;
    int n;
    char separateur;
    std::string attendu;
};

// Fields count from 1 and are trimmed of spaces. Runs of separators act as one and leading ones
// are skipped, so ",a,b," 1 gives a and "a,,,,b" 2 gives b. A field of spaces still counts and
// trims to empty. Index 0 or an index past the last field gives empty, and an empty list gives the
// text _extraitUTIL<> for any index.
TEST(Extrait, ExemplesDeTravail) {
    const TCasExtrait cas[] = {
        {"BUP,IFO,VOB", 2, ',', "IFO"},
        {" mkv , avi ", 1, ',', "mkv"},
        {" mkv , avi ", 2, ',', "avi"},
        {"a,,b", 2, ',', "b"},
        {",a,b,", 1, ',', "a"},
        {",a,b,", 3, ',', ""},
        {"abc", 1, ',', "abc"},
        {"abc", 2, ',', ""},
        {"a,b", 0, ',', ""},
        {"a, ,b", 2, ',', ""},
        {"a, ,b", 3, ',', "b"},
        {",", 1, ',', ""},
        {"", 1, ',', "_extraitUTIL<>"},
        {"", 0, ',', "_extraitUTIL<>"},
        {"", 7, ';', "_extraitUTIL<>"},
        {"*.mkv;*.avi", 2, ';', "*.avi"},
        {"a,,,,b", 2, ',', "b"},
        {"a\"b,c", 1, ',', "a\"b"},
        {"  a b  ", 1, ',', "a b"},
        {"a,   ", 2, ',', ""},
        {";;*.mkv;;", 1, ';', "*.mkv"},
        {"x;y", 3, ';', ""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(UTIL::_extrait(c.liste, c.n, c.separateur), c.attendu)
            << "'" << c.liste << "' n=" << c.n;
    }
}

// Each of the 400 fields is followed by a comma, so the list holds 400 separators and indices past
// 255 must still be reached; 401 falls after the trailing comma and gives empty.
TEST(Extrait, ListeDePlusDe255SeparateursLueEntierement) {
    std::string liste;
    for (int i = 1; i <= 400; ++i) {
        liste += "c" + std::to_string(i) + ",";
    }
    EXPECT_EQ(UTIL::compte_car(',', liste), 400);
    EXPECT_EQ(UTIL::_extrait(liste, 300, ','), "c300");
    EXPECT_EQ(UTIL::_extrait(liste, 400, ','), "c400");
    EXPECT_EQ(UTIL::_extrait(liste, 401, ','), "");
}

TEST(Utilitaires, CompteRemplaceSupprimeBlancs) {
    EXPECT_EQ(UTIL::compte_car(',', "BUP,IFO,VOB"), 2);
    EXPECT_EQ(UTIL::compte_car(',', ",a,,b,"), 4);
    EXPECT_EQ(UTIL::compte_car(',', ""), 0);

    EXPECT_EQ(UTIL::supprime_blancs("  a b  "), "a b");
    EXPECT_EQ(UTIL::supprime_blancs("     "), "");
    EXPECT_EQ(UTIL::supprime_blancs("\ta\t"), "\ta\t"); // only spaces are blanks
    EXPECT_EQ(UTIL::supprime_blancs_gauche("  a "), "a ");
    EXPECT_EQ(UTIL::supprime_blancs_droite("  a "), "  a");
    EXPECT_EQ(UTIL::supprime_blancs_droite(""), "");

    std::string texte = "*.mkv;*.avi";
    UTIL::remplace_car(';', ',', texte);
    EXPECT_EQ(texte, "*.mkv,*.avi");
    std::string sans = "abc";
    UTIL::remplace_car(';', ',', sans);
    EXPECT_EQ(sans, "abc");
}

} // namespace
