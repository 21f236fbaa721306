#pragma once
// A GNU .mo file written by hand for the tests: the header, the table of
// the originals, the table of the translations, then the texts, each
// followed by a NUL, in the order given (no hash table), in either byte
// order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline void ecrit_mot_mo(std::string& octets, std::uint32_t mot, bool gros_boutiste) {
    for (int i = 0; i < 4; ++i) {
        const int decalage = gros_boutiste ? 24 - 8 * i : 8 * i;
        octets.push_back(static_cast<char>(mot >> decalage & 0xFF));
    }
}

inline std::string octets_mo(const std::vector<std::pair<std::string, std::string>>& entrees,
                             bool gros_boutiste, std::uint32_t revision = 0) {
    const auto nombre = static_cast<std::uint32_t>(entrees.size());
    const std::uint32_t originaux = 28;
    const std::uint32_t traductions = originaux + 8 * nombre;
    std::uint32_t position = traductions + 8 * nombre;
    std::string octets;
    for (std::uint32_t mot : {0x950412DEu, revision, nombre, originaux, traductions, 0u, 0u}) {
        ecrit_mot_mo(octets, mot, gros_boutiste);
    }
    std::string textes;
    std::vector<std::uint32_t> table_originaux;
    std::vector<std::uint32_t> table_traductions;
    for (const auto& [original, traduction] : entrees) {
        table_originaux.push_back(static_cast<std::uint32_t>(original.size()));
        table_originaux.push_back(position + static_cast<std::uint32_t>(textes.size()));
        textes += original;
        textes.push_back('\0');
    }
    for (const auto& [original, traduction] : entrees) {
        table_traductions.push_back(static_cast<std::uint32_t>(traduction.size()));
        table_traductions.push_back(position + static_cast<std::uint32_t>(textes.size()));
        textes += traduction;
        textes.push_back('\0');
    }
    for (std::uint32_t mot : table_originaux) {
        ecrit_mot_mo(octets, mot, gros_boutiste);
    }
    for (std::uint32_t mot : table_traductions) {
        ecrit_mot_mo(octets, mot, gros_boutiste);
    }
    return octets + textes;
}
