/*
 * Turns a user's text into a 32-bit integer. convertit_entier passes leading spaces, then reads
 * hexadecimal after "$", "x", "X", "0x" or "0X" and decimal otherwise. The rest of the text goes
 * to one of two readers, and each refuses any stray character. StrToInt raises TErreurConversion
 * where convertit_entier gives nothing.
 */
#include "platform/texte/entier.h"

#include <cstdint>

int valeur_hexa(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

namespace {

// Hexadecimal digits up to the end, read as the 32 bits of the integer.
std::optional<std::int32_t> lit_hexa(const std::string& texte, std::size_t i) {
    if (i >= texte.size()) {
        return std::nullopt;
    }
    // Kept in 64 bits and checked after each digit, so a ninth significant digit is refused before
    // it could wrap: "1FFFFFFFF" fails at its last digit.
    std::uint64_t valeur = 0;
    for (; i < texte.size(); ++i) {
        const int chiffre = valeur_hexa(texte[i]);
        if (chiffre < 0) {
            return std::nullopt;
        }
        valeur = valeur * 16 + static_cast<std::uint64_t>(chiffre);
        if (valeur > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    // Values above 0x7FFFFFFF come back negative: "FFFFFFFF" gives -1 and "80000000" gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(valeur));
}

// Optional sign and decimal digits up to the end, within the signed 32-bit
// range.
std::optional<std::int32_t> lit_decimal(const std::string& texte, std::size_t i) {
    bool negatif = false;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) {
        negatif = texte[i] == '-';
        ++i;
    }
    if (i >= texte.size()) {
        return std::nullopt;
    }
    // The negative limit is one greater, so "-2147483648" is accepted while "2147483648" is
    // refused.
    const std::int64_t limite = negatif ? 2147483648LL : 2147483647LL;
    std::int64_t valeur = 0;
    for (; i < texte.size(); ++i) {
        if (texte[i] < '0' || texte[i] > '9') {
            return std::nullopt;
        }
        valeur = valeur * 10 + (texte[i] - '0');
        if (valeur > limite) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negatif ? -valeur : valeur);
}

} // namespace

std::optional<std::int32_t> convertit_entier(const std::string& texte) {
    std::size_t i = 0;
    while (i < texte.size() && texte[i] == ' ') {
        ++i;
    }
    if (i < texte.size() && (texte[i] == '$' || texte[i] == 'x' || texte[i] == 'X')) {
        return lit_hexa(texte, i + 1);
    }
    // Tested after the one-character prefixes, which a leading '0' never matches: "0x1F" reaches
    // this test and is read from its third character as 31.
    if (i + 1 < texte.size() && texte[i] == '0' && (texte[i + 1] == 'x' || texte[i + 1] == 'X')) {
        return lit_hexa(texte, i + 2);
    }
    // A sign before a hex prefix, as in "-0x10", is read here as decimal and refused at the 'x'.
    return lit_decimal(texte, i);
}

std::string texte_erreur_entier(const std::string& texte) {
    return "'" + texte + "' n'est pas une valeur enti\xC3\xA8re correcte";
}

std::int32_t StrToInt(const std::string& texte) {
    const auto valeur = convertit_entier(texte);
    if (!valeur) {
        throw TErreurConversion(texte);
    }
    return *valeur;
}
