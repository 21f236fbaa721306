// The exact bytes of the lines: the listing number read back from a key of
// Memo1, and a line of Memo2 keeping its bytes only while its size text
// still says them.
#include "engine/octets_lignes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

TEST(OctetsLignes, NumeroDeLaCle) {
    const struct {
        const char* ligne;
        std::int64_t numero;
    } cas[] = {
        {"1-001\t|C\t:\\\tv\tfilm\t.mkv\t26 Mo", 1},
        {"2-015_rep\t|C\t:\\v\\\tf\tdossier\t\t0 Ko", 15},
        {"1-100\t|C", 100},
        {"1-1000\t|C", 1000},
        {"10-200_rep\t|C", 200},
        {"1-1234567\t|C", 1234567},
        // Keys the user broke in Memo1.
        {"texte libre", 0},
        {"1-\t|C", 0},
        {"1-0a1\t|C", 0},
        {"1-000\t|C", 0},
        {"-\t|", 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(numero_de_cle(c.ligne), c.numero) << c.ligne;
    }
}

TEST(OctetsLignes, OctetsGardesTantQueLaTailleLesDit) {
    TOctetsLignes octets;
    note_octets(octets, 1, 26214400);
    note_octets(octets, 2, 1023);
    note_octets(octets, 3, 0);
    note_octets(octets, 5, 26214400);
    note_octets(octets, 0, 99);
    ASSERT_EQ(octets.size(), 5u);
    EXPECT_EQ(octets[3], octets_inconnus);

    const struct {
        std::string ligne;
        std::optional<std::uint64_t> attendu;
    } cas[] = {
        {"1\tC\t:\\\tv\tfilm\t.mkv\t26 Mo\t" + formule, 26214400},
        // 1023 bytes read "1 Ko": the bytes are the run's, not the text's.
        {"2\tC\t:\\\tv\tpetit\t.mkv\t1 Ko\t" + formule, 1023},
        // A folder: its size text is "0 Ko".
        {"3\tC\t:\\\tv\tdossier\t\t0 Ko\t" + formule, 0},
        // Moved by the user: the number goes with the line.
        {"1\tC\t:\\\tv\tautre nom\t.mkv\t26 Mo\t" + formule, 26214400},
        // The size text edited: no false size.
        {"5\tC\t:\\\tv\tfilm\t.mkv\t25 Mo\t" + formule, std::nullopt},
        {"2\tC\t:\\\tv\tpetit\t.mkv\t0 Ko\t" + formule, std::nullopt},
        // No bytes known for that number, or none of the run.
        {"4\tC\t:\\\tv\tx\t.mkv\t0 Ko\t" + formule, std::nullopt},
        {"6\tC\t:\\\tv\tx\t.mkv\t0 Ko\t" + formule, std::nullopt},
        {"0\tC\t:\\\tv\tx\t.mkv\t0 Ko\t" + formule, std::nullopt},
        {"03\tC\t:\\\tv\tdossier\t\t0 Ko\t" + formule, std::nullopt},
        // Lines of another shape.
        {"3\tC\t:\\\tv\tdossier\t\t0 Ko", std::nullopt},
        {"3\tC\t:\\\tv\tdossier\t\t0 Ko\t" + formule + "\tplus", std::nullopt},
        {"texte libre", std::nullopt},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(octets_de_ligne(c.ligne, octets), c.attendu) << c.ligne;
    }
    EXPECT_EQ(octets_de_ligne("1\tC\t:\\\tv\tfilm\t.mkv\t26 Mo\t" + formule, {}), std::nullopt);
}

} // namespace
