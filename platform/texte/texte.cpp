/*
 * Byte-level text helpers: ASCII upper-casing, measuring one well-formed UTF-8 sequence, turning
 * any bytes into showable UTF-8 and encoding a code point. texte_affiche walks the bytes through
 * longueur_utf8. It advances by a whole sequence, or by one byte, which it replaces with U+FFFD.
 */
#include "platform/texte/texte.h"

std::string majuscules(std::string texte) {
    for (char& c : texte) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return texte;
}

std::size_t longueur_utf8(std::string_view texte, std::size_t i) {
    const auto octet = [&](std::size_t j) { return static_cast<unsigned char>(texte[j]); };
    const unsigned char c = octet(i);
    if (c < 0x80) {
        return 1;
    }
    // The length of the sequence and the range of its second byte.
    std::size_t longueur = 0;
    unsigned char bas = 0x80;
    unsigned char haut = 0xBF;
    // Lead bytes 80 to C1 (continuation bytes, or starts of overlong two-byte forms) and F5 to FF
    // reach the last branch and give 0.
    if (c >= 0xC2 && c <= 0xDF) {
        longueur = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        longueur = 3;
        // After E0 the second byte must be at least A0, which shuts out overlong three-byte forms;
        // after ED it must be at most 9F, which shuts out surrogates.
        bas = c == 0xE0 ? 0xA0 : 0x80;
        haut = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        longueur = 4;
        bas = c == 0xF0 ? 0x90 : 0x80;
        haut = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is checked before any byte after the lead is read, so no byte past the end is
    // touched.
    if (i + longueur > texte.size() || octet(i + 1) < bas || octet(i + 1) > haut) {
        return 0;
    }
    for (std::size_t j = i + 2; j < i + longueur; ++j) {
        if (octet(j) < 0x80 || octet(j) > 0xBF) {
            return 0;
        }
    }
    return longueur;
}

std::string texte_affiche(std::string_view octets) {
    std::string texte;
    texte.reserve(octets.size());
    std::size_t i = 0;
    while (i < octets.size()) {
        const std::size_t longueur = longueur_utf8(octets, i);
        if (longueur == 0) {
            texte += "\xEF\xBF\xBD";
            // Advancing by one byte lets a later valid lead start its own sequence: E2 82 41 gives
            // U+FFFD, U+FFFD, then A.
            ++i;
        } else {
            texte += octets.substr(i, longueur);
            i += longueur;
        }
    }
    return texte;
}

void ajoute_utf8(std::string& texte, char32_t point) {
    if (point < 0x80) {
        texte.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        // Example: U+00E9 gives 0xC0|3 and 0x80|0x29, the bytes C3 A9.
        texte.push_back(static_cast<char>(0xC0 | point >> 6));
        texte.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        texte.push_back(static_cast<char>(0xE0 | point >> 12));
        texte.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
        texte.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        texte.push_back(static_cast<char>(0xF0 | point >> 18));
        texte.push_back(static_cast<char>(0x80 | (point >> 12 & 0x3F)));
        texte.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
        texte.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}
