#pragma once
// Integer conversion of a user text, with the error text users of the
// catalogue know.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Leading blanks, then an optional sign and decimal digits within the signed
// 32-bit range, or "$", "x", "X", "0x", "0X" and hexadecimal digits read as
// the 32 bits of the integer; nothing may follow.
std::optional<std::int32_t> convertit_entier(const std::string& texte);

// "'<texte>' n'est pas une valeur entière correcte"
std::string texte_erreur_entier(const std::string& texte);

// Raised by conversions that must end what is under way; what() is the
// error text above (without a final period).
class TErreurConversion : public std::runtime_error {
public:
    explicit TErreurConversion(const std::string& texte)
        : std::runtime_error(texte_erreur_entier(texte)) {}
};

// convertit_entier, raising TErreurConversion when the text is not an integer.
std::int32_t StrToInt(const std::string& texte);

// The value of one hexadecimal digit, either case; -1 for any other character.
int valeur_hexa(char c);
