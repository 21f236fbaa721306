/*
 * The constructor reads the old value before it sets or removes the variable, and the destructor
 * sets that old value back or removes the variable if there was none; copying is forbidden so the
 * restore happens only once.
 */
#pragma once
// Sets an environment variable for a test's life, then puts back what was
// there.
#include <cstdlib>
#include <optional>
#include <string>

class TVariable {
public:
    TVariable(const char* nom, const std::optional<std::string>& valeur) : nom(nom) {
        // The text is copied into a std::string because the pointer from getenv may no longer be
        // valid after the setenv or unsetenv below.
        if (const char* avant = std::getenv(nom)) {
            precedente = avant;
        }
        if (valeur) {
            setenv(nom, valeur->c_str(), 1);
        } else {
            unsetenv(nom);
        }
    }
    ~TVariable() {
        if (precedente) {
            setenv(nom, precedente->c_str(), 1);
        } else {
            unsetenv(nom);
        }
    }
    TVariable(const TVariable&) = delete;
    TVariable& operator=(const TVariable&) = delete;

private:
    // Only the pointer is kept, so the caller's name must outlive this object.
    const char* nom;
    std::optional<std::string> precedente;
};
