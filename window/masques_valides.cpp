/*
 * Normalises the mask text field by field: semicolons become commas, the fields are counted by
 * commas and then joined again with semicolons.
 */
#include "window/masques_valides.h"

#include "engine/UTIL.h"

std::string masques_valides(const std::string& texte_saisi) {
    std::string texte = texte_saisi.empty() ? "*.*" : texte_saisi;
    UTIL::remplace_car(';', ',', texte);
    const int nombre = UTIL::compte_car(',', texte) + 1;
    std::string resultat;
    for (int i = 1; i <= nombre; ++i) {
        std::string champ = UTIL::supprime_blancs(UTIL::_extrait(texte, i, ','));
        if (!champ.empty() && champ.front() == '.') {
            champ.insert(0, "*");
        }
        if (!champ.empty() && champ.front() != '*') {
            champ.insert(0, "*.");
        }
        if (i > 1) {
            resultat += ';';
        }
        resultat += champ;
    }
    // For example an input of ";" gives two empty fields and the result ";", which is replaced;
    // "a" gives "*.a", three characters, which is kept.
    return resultat.size() < 3 ? "*.*" : resultat;
}
