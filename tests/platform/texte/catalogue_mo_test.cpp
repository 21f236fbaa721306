/*
 * Checks lit_catalogue_mo, which turns the bytes of a gettext .mo file into a TCatalogueMo map.
 * Catalogues built by octets_mo are read in both byte orders through a test parameterised on a
 * bool. Every header word and table entry is corrupted in turn, and each fault must be refused.
 * The installed French iso-codes catalogue is then read as it is, and again with every header and
 * table word reversed, and both readings must give the same map.
 */
#include "platform/texte/catalogue_mo.h"

#include "platform/texte/ecrit_mo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::string_literals;

// This test needs the iso-codes French catalogue installed at this system path.
const char* const fichier_iso_639_2 = "/usr/share/locale/fr/LC_MESSAGES/iso_639-2.mo";

std::string contenu(const char* chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    // Returns the whole file as bytes, or an empty string if the file cannot be opened.
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

// The word at `position` written in the other byte order.
void retourne_mot(std::string& octets, std::size_t position) {
    // Reverses the four bytes at position, so a little-endian word becomes big-endian and the
    // reverse.
    std::swap(octets[position], octets[position + 3]);
    std::swap(octets[position + 1], octets[position + 2]);
}

std::uint32_t mot_petit_boutiste(const std::string& octets, std::size_t position) {
    std::uint32_t mot = 0;
    // Builds the word from its last byte down to its first, so the byte at position+3 ends up most
    // significant. Example: bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i) {
        mot = mot << 8 | static_cast<unsigned char>(octets[position + static_cast<std::size_t>(i)]);
    }
    return mot;
}

// The parameter is the byte order passed to octets_mo, with true meaning big-endian.
class CatalogueMoOrdre : public ::testing::TestWithParam<bool> {};

TEST_P(CatalogueMoOrdre, LitLesTraductionsDansLesDeuxOrdres) {
    const std::string octets = octets_mo(
        {
            {"", "Content-Type: text/plain; charset=UTF-8\n"},
            {"French", "français"},
            {"German", "allemand"},
            {"file\0files"s, "fichier\0fichiers"s},
            {"Klingon", ""},
            {"menu\x04Open", "Ouvrir"},
            {"French", "francais"},
        },
        GetParam());
    const auto catalogue = lit_catalogue_mo(octets);
    ASSERT_TRUE(catalogue);
    const TCatalogueMo attendu = {
        {"French", "français"},
        {"German", "allemand"},
        {"file", "fichier"},
        {"menu\x04Open", "Ouvrir"},
    };
    // The expected map shows the reading rules. The header entry with the empty key is left out. A
    // plural keeps only its first forms ("file" to "fichier"). An empty translation is dropped. A
    // context prefix stays part of the key. For a repeated original, the first translation is
    // kept.
    EXPECT_EQ(*catalogue, attendu);
}

TEST_P(CatalogueMoOrdre, AccepteLaRevisionUnEtUnCatalogueVide) {
    // The third argument writes revision 0x00010001 into the header, and that revision is
    // accepted.
    const auto revision_1 = lit_catalogue_mo(octets_mo({{"Yes", "Oui"}}, GetParam(), 0x00010001));
    ASSERT_TRUE(revision_1);
    EXPECT_EQ(*revision_1, (TCatalogueMo{{"Yes", "Oui"}}));
    const auto vide = lit_catalogue_mo(octets_mo({}, GetParam()));
    ASSERT_TRUE(vide);
    EXPECT_TRUE(vide->empty());
}

// Each fault put into a well-formed catalogue of one entry ("Yes" -> "Oui").
struct TAvarie {
    // position is the byte offset of the word to overwrite, and mot is its new value.
    const char* nom;
    std::size_t position;
    std::uint32_t mot;
};

TEST_P(CatalogueMoOrdre, RefuseCeQuiNEstPasUnCatalogue) {
    const bool gros = GetParam();
    const std::string sain = octets_mo({{"Yes", "Oui"}}, gros);
    ASSERT_TRUE(lit_catalogue_mo(sain));
    // Header: magic 0, revision 4, count 8, originals 12, translations 16;
    // the originals' entry at 28 (length, offset), the translation's at 36.
    const TAvarie avaries[] = {
        {"magique", 0, 0x950412DF},
        {"revision_majeure_2", 4, 0x00020000},
        {"nombre_demesure", 8, 0x10000000},
        {"nombre_maximum", 8, 0xFFFFFFFF},
        {"table_originaux_dehors", 12, static_cast<std::uint32_t>(sain.size())},
        {"table_originaux_presque_dehors", 12, static_cast<std::uint32_t>(sain.size()) - 4},
        {"table_traductions_dehors", 16, 0xFFFFFFF8},
        {"longueur_dehors", 28, 0xFFFFFFFF},
        {"debut_dehors", 32, static_cast<std::uint32_t>(sain.size())},
        {"traduction_depasse", 36, 100},
        {"debut_enroule", 40, 0xFFFFFFFE},
    };
    for (const TAvarie& avarie : avaries) {
        std::string octets = sain;
        std::string mot;
        // The bad value is written in the same byte order as the catalogue, so only that one field
        // is wrong. Values such as 0xFFFFFFF8 and 0xFFFFFFFE check that an offset plus a length
        // that wraps past 32 bits is still refused.
        ecrit_mot_mo(mot, avarie.mot, gros);
        octets.replace(avarie.position, 4, mot);
        EXPECT_FALSE(lit_catalogue_mo(octets)) << avarie.nom;
    }
    // Too short for a header, and cut inside the texts.
    EXPECT_FALSE(lit_catalogue_mo(sain.substr(0, 19)));
    // Removing the last three bytes cuts the final text short of its stated length.
    EXPECT_FALSE(lit_catalogue_mo(sain.substr(0, sain.size() - 3)));
    EXPECT_FALSE(lit_catalogue_mo(""));
    EXPECT_FALSE(lit_catalogue_mo("not a catalogue at all, but long enough"));
}

// Names the two instances after the byte order they test.
INSTANTIATE_TEST_SUITE_P(Ordres, CatalogueMoOrdre, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "gros_boutiste" : "petit_boutiste";
                         });

TEST(CatalogueMo, LitLeCatalogueFrancaisDIsoCodes) {
    const std::string octets = contenu(fichier_iso_639_2);
    ASSERT_FALSE(octets.empty()) << fichier_iso_639_2 << " (scripts/prepare installs iso-codes)";
    const auto catalogue = lit_catalogue_mo(octets);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->at("French"), "français");
    EXPECT_EQ(catalogue->at("English"), "anglais");
    EXPECT_EQ(catalogue->at("German"), "allemand");
    EXPECT_EQ(catalogue->at("Japanese"), "japonais");

    // The same file in the other byte order: every word of the header and
    // of the two tables turned round, the texts as they are.
    std::string retourne = octets;
    // Reads the installed file's count and table offsets as little-endian, which is the order this
    // test expects that file to be in.
    const std::uint32_t nombre = mot_petit_boutiste(octets, 8);
    const std::uint32_t originaux = mot_petit_boutiste(octets, 12);
    const std::uint32_t traductions = mot_petit_boutiste(octets, 16);
    // Reverses the seven header words, 28 bytes in all.
    for (std::size_t position = 0; position < 28; position += 4) {
        retourne_mot(retourne, position);
    }
    for (std::uint32_t table : {originaux, traductions}) {
        // Each table holds count entries of 8 bytes (a length and an offset), which is two words
        // per entry to reverse.
        for (std::size_t position = table; position < table + 8 * std::size_t{nombre};
             position += 4) {
            retourne_mot(retourne, position);
        }
    }
    // Guards against a reversal that changed nothing, which would make the comparison below prove
    // nothing.
    ASSERT_NE(retourne, octets);
    const auto catalogue_retourne = lit_catalogue_mo(retourne);
    ASSERT_TRUE(catalogue_retourne);
    EXPECT_EQ(*catalogue_retourne, *catalogue);
}

} // namespace
