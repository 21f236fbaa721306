// The iso-codes JSON reader on any text: no read outside it, no unbounded
// recursion, and the same text read again gives the same entries.
#include "platform/texte/entrees_iso.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(octets), taille);
    const auto entrees = lit_entrees_iso(texte, "639-2");
    if (lit_entrees_iso(texte, "639-2") != entrees) {
        std::abort();
    }
    return 0;
}
