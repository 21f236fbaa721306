// The file list's mask: ";"-separated wildcard patterns, case ignored, a
// name counted once per pattern it matches.
#include "window/controles/masque_fichiers.h"

#include <gtest/gtest.h>

namespace {

TEST(MasqueFichiers, Correspondances) {
    struct TCas {
        const char* masque;
        const char* nom;
        int fois;
    };
    const TCas cas[] = {
        {"*.*", "film.mkv", 1},
        {"*.*", "LISEZMOI", 1}, // "*.*" takes names without a dot too
        {"a.*", "a", 1},
        {"a.*", "ab", 0},
        {"*.mkv", "FILM.MKV", 1},
        {"*.MKV", "film.mkv", 1},
        {"*.mkv", "film.mkv.part", 0},
        {"*.mkv", "mkv", 0},
        {"*.mkv;*.avi", "a.avi", 1},
        {"*.mkv;*.MKV", "a.mkv", 2}, // overlapping patterns count twice
        {"*.*;*.mkv;f*", "film.mkv", 3},
        {"?.avi", "a.avi", 1},
        {"?.avi", "ab.avi", 0},
        {"?.avi", ".avi", 0},
        {"*", "x", 1},
        {"a*b*c", "aXXbYYc", 1},
        {"a*b*c", "aXXbYY", 0},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0},
        {"", "a", 0},
        {";", "a", 0},
        {"*.mkv;", "a.mkv", 1},
        {" *.avi ; *.mkv ", "a.mkv", 1}, // blanks around a pattern are no part of it
        {"été*", "ÉTÉ 2020.mkv", 1},
        {"*É*", "café.avi", 1},
        {"f?lm.mkv", "fïlm.mkv", 1}, // "?" is one character, not one byte
        {"f??lm.mkv", "fïlm.mkv", 0},
        {"*.mkv", "caf\xE9.mkv", 1}, // a name that is not UTF-8 still matches
    };
    for (const TCas& c : cas)
        EXPECT_EQ(TMasqueFichiers(c.masque).correspondances(c.nom), c.fois)
            << "'" << c.masque << "' / '" << c.nom << "'";
}

} // namespace
