/*
 * Byte-wise helpers for the lists users type: replacing and counting one character, trimming
 * spaces, and taking one field of a separated list. _extrait collapses runs of separators, frames
 * the text with one separator at each end, walks the separators to the n-th field, then trims it.
 */
#include "engine/UTIL.h"

namespace UTIL {

void remplace_car(char cherche, char remplace, std::string& texte) {
    for (char& c : texte) {
        if (c == cherche) {
            c = remplace;
        }
    }
}

int compte_car(char c, const std::string& texte) {
    int nombre = 0;
    for (char x : texte) {
        if (x == c) {
            ++nombre;
        }
    }
    return nombre;
}

std::string supprime_blancs_droite(const std::string& texte) {
    // Only spaces count as blanks, so an empty or all-space text gives an empty result.
    const auto fin = texte.find_last_not_of(' ');
    return fin == std::string::npos ? std::string() : texte.substr(0, fin + 1);
}

std::string supprime_blancs_gauche(const std::string& texte) {
    const auto debut = texte.find_first_not_of(' ');
    return debut == std::string::npos ? std::string() : texte.substr(debut);
}

std::string supprime_blancs(const std::string& texte) {
    return supprime_blancs_droite(supprime_blancs_gauche(texte));
}

std::string _extrait(const std::string& liste, int n, char separateur) {
    // A run of separators counts as one.
    std::string travail;
    travail.reserve(liste.size() + 2);
    for (char c : liste) {
        // A separator is kept only if the previous kept byte is not one, so "a;;b" becomes "a;b".
        if (c != separateur || travail.empty() || travail.back() != separateur) {
            travail.push_back(c);
        }
    }
    if (travail.empty()) {
        return "_extraitUTIL<" + liste + ">";
    }
    // Framed by one separator at each end, the k-th field lies between the
    // k-th and the (k+1)-th separator.
    if (travail.front() != separateur) {
        travail.insert(travail.begin(), separateur);
    }
    if (travail.back() != separateur) {
        travail.push_back(separateur);
    }
    if (n <= 0) {
        return std::string();
    }
    std::size_t debut = std::string::npos;
    std::size_t fin = std::string::npos;
    std::size_t depuis = 0;
    // Each pass moves to the next separator. For ";a;b;" with n = 2, the loop ends with debut 2
    // and fin 4, giving "b".
    for (int k = 0; k < n; ++k) {
        debut = travail.find(separateur, depuis);
        if (debut == std::string::npos) {
            return std::string();
        }
        depuis = debut + 1;
        fin = travail.find(separateur, depuis);
    }
    // A list made only of separators leaves ";", which has no closing separator, so the result is
    // empty.
    if (fin == std::string::npos || fin <= debut + 1) {
        return std::string();
    }
    return supprime_blancs(travail.substr(debut + 1, fin - debut - 1));
}

} // namespace UTIL
