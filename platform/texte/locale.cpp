#include "platform/texte/locale.h"

#include <clocale>

std::string separateur_decimal() {
    // Read at each call: the locale may be changed while the program runs.
    // A separator may take several bytes: all of them are kept, so that the
    // size texts stay valid UTF-8.
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr ||
        conventions->decimal_point[0] == '\0') {
        return ".";
    }
    return conventions->decimal_point;
}
