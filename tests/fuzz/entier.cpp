// Integer conversion of any text: never more than the text says, and what
// it gives converts back to itself.
#include "platform/texte/entier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(octets), taille);
    const auto valeur = convertit_entier(texte);
    bool leve = false;
    try {
        const std::int32_t par_strtoint = StrToInt(texte);
        if (!valeur || par_strtoint != *valeur) {
            std::abort();
        }
    } catch (const TErreurConversion&) {
        leve = true;
    }
    if (leve != !valeur) {
        std::abort();
    }
    if (valeur) {
        // The decimal text of the value is an integer text of that value.
        if (convertit_entier(std::to_string(*valeur)) != valeur) {
            std::abort();
        }
        // Nothing may follow the number, not even a space.
        if (convertit_entier(texte + " ")) {
            std::abort();
        }
    }
    return 0;
}
