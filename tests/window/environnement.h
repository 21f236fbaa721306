#pragma once
// Environment variables set for the life of an object, for the tests that
// need a home or a configuration folder of their own.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets environment variables for the life of the object, and gives the
// former values back.
class TEnvironnement {
public:
    void fixe(const char* nom, const std::optional<std::string>& valeur) {
        if (!anciens.count(nom)) {
            const char* ancien = std::getenv(nom);
            anciens[nom] = ancien ? std::optional<std::string>(ancien) : std::nullopt;
        }
        applique(nom, valeur);
    }
    ~TEnvironnement() {
        for (const auto& [nom, valeur] : anciens)
            applique(nom.c_str(), valeur);
    }

private:
    static void applique(const char* nom, const std::optional<std::string>& valeur) {
        if (valeur)
            setenv(nom, valeur->c_str(), 1);
        else
            unsetenv(nom);
    }
    std::map<std::string, std::optional<std::string>> anciens;
};
