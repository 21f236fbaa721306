#include "platform/locale.h"

#include <clocale>

char separateur_decimal() {
    // Read at each call: the locale may be changed while the program runs.
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr ||
        conventions->decimal_point[0] == '\0') {
        return '.';
    }
    return conventions->decimal_point[0];
}
