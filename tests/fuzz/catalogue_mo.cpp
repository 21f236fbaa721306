// A gettext catalogue read from any bytes: no read outside them, and what it
// gives is made of them: each original and translation non-empty, without a
// NUL, found among the bytes. Read again, the same bytes give the same.
#include "platform/texte/catalogue_mo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(octets), taille);
    const auto catalogue = lit_catalogue_mo(texte);
    if (!catalogue) {
        return 0;
    }
    for (const auto& [original, traduction] : *catalogue) {
        for (std::string_view partie : {std::string_view(original), std::string_view(traduction)}) {
            verifie(!partie.empty());
            verifie(partie.find('\0') == std::string_view::npos);
            verifie(texte.find(partie) != std::string_view::npos);
        }
    }
    verifie(lit_catalogue_mo(texte) == catalogue);
    return 0;
}
