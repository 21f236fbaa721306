#include "platform/texte/texte.h"

std::string majuscules(std::string texte) {
    for (char& c : texte) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return texte;
}
