/*
 * Checks masques_valides against a table of typed mask texts and the normalised text each must
 * give, naming the input in quotes when it fails.
 */
#include "window/masques_valides.h"

#include <gtest/gtest.h>

namespace {

TEST(MasquesValides, Normalisation) {
    // Each pair is an input and its expected result: for example, " mkv ; avi " gives
    // "*.mkv;*.avi".
    const std::pair<std::string, std::string> cas[] = {
        {"", "*.*"},
        {"mkv", "*.mkv"},
        {".avi", "*.avi"},
        {"*.mp4", "*.mp4"},
        {"a", "*.a"},
        {".", "*.*"},
        {"*", "*.*"},
        {"   ", "*.*"},
        {" mkv ; avi ", "*.mkv;*.avi"},
        {"mkv,avi", "*.mkv;*.avi"},
        {"a,,b", "*.a;*.b;"},
        {"?.mkv", "*.?.mkv"},
        {" , ", "*.*"},
        {",,,", ";;;"},
        {";;;", ";;;"},
        {"C:\\films\\*.mkv", "*.C:\\films\\*.mkv"},
        {"*.mkv;*.avi;*.vob", "*.mkv;*.avi;*.vob"},
    };
    for (const auto& [saisi, valide] : cas) {
        EXPECT_EQ(masques_valides(saisi), valide) << "'" << saisi << "'";
    }
}

} // namespace
