/*
 * Maps a code point to its folded form by binary search in a built-in table of (source, target)
 * pairs; the sources are checked at compile time to rise strictly, which the search relies on.
 */
#include "platform/texte/repli_casse.h"

#include <algorithm>
#include <iterator>

namespace {

struct Repli {
    char32_t source;
    char32_t cible;
};

constexpr Repli REPLIS[] = {
#include "platform/texte/repli_casse_table.inc"
};

constexpr bool trie() {
    for (std::size_t i = 1; i < std::size(REPLIS); ++i) {
        if (!(REPLIS[i - 1].source < REPLIS[i].source)) {
            return false;
        }
    }
    return true;
}
static_assert(trie(), "the folding table is searched by halves");

} // namespace

char32_t repli_casse(char32_t c) {
    // Code points below the first source go back at once, with no search.
    if (c < REPLIS[0].source) {
        return c;
    }
    const auto trouve = std::lower_bound(std::begin(REPLIS), std::end(REPLIS), c,
                                         [](const Repli& r, char32_t v) { return r.source < v; });
    return trouve != std::end(REPLIS) && trouve->source == c ? trouve->cible : c;
}
