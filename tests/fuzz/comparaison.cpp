// The linguistic comparison on any three texts is a strict weak order:
// irreflexive, antisymmetric, transitive, and so is its equivalence.
#include "platform/texte/comparaison.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

int signe(int x) {
    return (x > 0) - (x < 0);
}

void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    // Three texts separated by NUL bytes (what follows a third NUL is the
    // third text's).
    const std::string_view tout(reinterpret_cast<const char*>(octets), taille);
    const auto p1 = tout.find('\0');
    const auto p2 = p1 == std::string_view::npos ? p1 : tout.find('\0', p1 + 1);
    const std::string_view a = tout.substr(0, p1);
    const std::string_view b =
        p1 == std::string_view::npos ? std::string_view() : tout.substr(p1 + 1, p2 - p1 - 1);
    const std::string_view c =
        p2 == std::string_view::npos ? std::string_view() : tout.substr(p2 + 1);

    const int ab = signe(compare_linguistique(a, b));
    const int ba = signe(compare_linguistique(b, a));
    const int bc = signe(compare_linguistique(b, c));
    const int ac = signe(compare_linguistique(a, c));
    verifie(compare_linguistique(a, a) == 0);
    verifie(ab == -ba);
    verifie(bc == -signe(compare_linguistique(c, b)));
    // Transitive for "before" and for "equivalent".
    if (ab < 0 && bc < 0) {
        verifie(ac < 0);
    }
    if (ab == 0 && bc == 0) {
        verifie(ac == 0);
    }
    if (ab == 0) {
        verifie(ac == bc);
    }
    if (bc == 0) {
        verifie(ab == ac);
    }
    verifie(egal_sans_casse(a, b) == egal_sans_casse(b, a));
    verifie(egal_sans_casse(a, a));
    return 0;
}
