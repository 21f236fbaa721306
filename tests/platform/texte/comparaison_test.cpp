/*
 * Tests for compare_linguistique, the order used to sort catalogue lines, and for egal_sans_casse
 * and empreinte_sans_casse. The parameterised suite OrdreDePaires takes pairs that must sort
 * strictly one way and checks each pair in both directions. Its instantiations group the rules by
 * theme: catalogue keys, character classes, case and accents, hyphens and apostrophes, invalid
 * UTF-8 and case in other scripts. Other tests sort shuffled lists and compare them with the
 * expected listing. They also check strict-order laws (antisymmetry, zero only for identical
 * bytes, transitivity) on random texts built from pieces that meet at each comparison level.
 */
#include "platform/texte/comparaison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Reduces a comparison result to -1, 0 or 1, so results of different size can be matched for
// antisymmetry: 7 and 2 both give 1.
int signe(int r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// A catalogue line of the given key, the cells after it as the list gives them.
std::string ligne(const std::string& cle) {
    // The key is followed at once by a TAB, so that TAB is what meets a digit or an underscore in
    // a longer key: "1-100\t" against "1-1000\t" puts TAB against '0', and the shorter key sorts
    // first.
    return cle + "\t|E\t:\\\tvideos\tfilms\t\t0 Ko";
}

// One ordering rule: avant must sort strictly before apres. pourquoi is shown on failure and
// becomes the case name, so it must point to text that outlives the test, as string literals do.
struct Paire {
    std::string avant;
    std::string apres;
    const char* pourquoi;
};

// gtest's messages show the pair itself, not the bytes of the object.
void PrintTo(const Paire& p, std::ostream* os) {
    *os << '"' << p.avant << "\" < \"" << p.apres << "\" (" << p.pourquoi << ')';
}

class OrdreDePaires : public ::testing::TestWithParam<Paire> {};

// Both directions are checked, so a comparison that returns a negative value for both orders
// fails. Equal texts are tested elsewhere.
TEST_P(OrdreDePaires, LePremierPasseAvantLeSecond) {
    const Paire& p = GetParam();
    EXPECT_LT(compare_linguistique(p.avant, p.apres), 0) << p.pourquoi;
    EXPECT_GT(compare_linguistique(p.apres, p.avant), 0) << p.pourquoi;
}

// A case's name in the test list: its number, then its reason in words
// (the reasons repeat; the number keeps the names apart).
std::string nom_de_paire(const ::testing::TestParamInfo<Paire>& info) {
    // The index comes first because reasons repeat ("a prefix first" appears twice) and gtest
    // needs distinct names.
    std::string nom = std::to_string(info.index) + "_";
    // Each run of characters other than ASCII letters and digits becomes one underscore. Bytes of
    // UTF-8 text count as separators too. For example, index 1 with "the hyphen passed over, 11000
    // before 1101" gives "1_the_hyphen_passed_over_11000_before_1101".
    for (const char* c = info.param.pourquoi; *c != '\0'; ++c) {
        const bool lettre =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (lettre)
            nom += *c;
        else if (nom.back() != '_')
            nom += '_';
    }
    // Drops the underscore left by trailing punctuation. nom is never empty here because the index
    // and "_" come first.
    if (nom.back() == '_')
        nom.pop_back();
    return nom;
}

// Keys are level-number with an optional "_rep". The hyphen is passed over at first, so digits
// compare as one run: "1-1000" reads 11000 and "1-101" reads 1101, and at the fourth digit '0' <
// '1' puts 1-1000 first. In the same way 1020 < 10200 < 1021. TAB sorts before underscore, and
// underscore before digits, so "1-100_rep" falls between "1-100" and "1-1000".
INSTANTIATE_TEST_SUITE_P(
    ClesDuCatalogue, OrdreDePaires,
    ::testing::Values(
        Paire{"1-100\t", "1-1000\t", "TAB before a digit"},
        Paire{"1-1000\t", "1-101\t", "the hyphen passed over, 11000 before 1101"},
        Paire{"1-100\t", "1-100_rep\t", "TAB before the underscore"},
        Paire{"1-100_rep\t", "1-1000", "underscore before a digit"},
        Paire{"1-1009\t", "1-101\t", "1000 to 1009 right after 100"},
        Paire{"1-020\t", "10-200\t", "level and number run together: 1020 before 10200"},
        Paire{"10-200\t", "1-021\t", "10200 before 1021"},
        Paire{"1-020", "10-200", "without anything after the key"},
        Paire{"10-200", "1-021", "without anything after the key"},
        Paire{ligne("1-001_rep"), ligne("1-002"), "a folder line keeps its place by number"},
        Paire{ligne("1-002"), ligne("1-003_rep"), "a folder line keeps its place by number"},
        Paire{ligne("1-999"), ligne("2-002"), "all of level 1 before level 2"},
        Paire{ligne("1-009"), ligne("1-010"), "numbers of a level in listing order"}),
    nom_de_paire);

// Order of classes shown by these pairs: TAB, space, underscore, ASCII punctuation, other symbols
// (the euro sign among them), digits, Latin letters, then other letters. Mathematical signs such
// as '+' come after '~'. A text that is a prefix of another sorts first.
INSTANTIATE_TEST_SUITE_P(
    ClassesDeCaracteres, OrdreDePaires,
    ::testing::Values(Paire{"_", "0", "underscore before digits"},
                      Paire{"9", "a", "digits before letters"},
                      Paire{"\t", "0", "TAB before digits"}, Paire{"\t", " ", "TAB before space"},
                      Paire{" ", "_", "space before underscore"},
                      Paire{"~", "+", "mathematical signs last"},
                      Paire{"!", "\xC2\xA0", "ASCII punctuation before other symbols"},
                      Paire{"\xE2\x82\xAC", "0", "the euro sign before digits"},
                      Paire{"z", "\xC3\xBE", "thorn after z"},
                      Paire{"\xC3\xBE", "\xCE\xB1", "other letters after the Latin ones"},
                      Paire{"", "\t", "a prefix first"}, Paire{"abc", "abcd", "a prefix first"}),
    nom_de_paire);

INSTANTIATE_TEST_SUITE_P(
    CasseEtAccents, OrdreDePaires,
    ::testing::Values(Paire{"abc", "ABD", "case ignored"}, Paire{"ABC", "abd", "case ignored"},
                      Paire{"cote", "cot\xC3\xA9", "unaccented first"},
                      Paire{"cot\xC3\xA9", "c\xC3\xB4te", "the first accent decides"},
                      Paire{"c\xC3\xB4te", "c\xC3\xB4t\xC3\xA9", "then the next one"},
                      Paire{"c\xC3\xB4t\xC3\xA9", "cotf", "accents only decide ties"},
                      Paire{"\xC3\xA9"
                            "a",
                            "eb", "accents only decide ties"},
                      Paire{"\xC3\x89t\xC3\xA9", "etz", "capital accented letter with its base"},
                      Paire{"ca",
                            "\xC3\x87"
                            "a",
                            "cedilla after plain c"},
                      Paire{"\xC3\xA7"
                            "a",
                            "cb", "c cedilla with c"},
                      Paire{"oeuvre", "\xC5\x93uvre", "oe ligature as o e, after it"},
                      Paire{"\xC5\x93uvre", "oeuvres", "oe ligature as o e"},
                      Paire{"\xC3\xA6", "af", "ae ligature as a e"},
                      Paire{"strasse",
                            "stra\xC3\x9F"
                            "e",
                            "sharp s as ss, after it"},
                      Paire{"stra\xC3\x9F"
                            "e",
                            "strast", "sharp s as ss"},
                      Paire{"e", "e\xCC\x81", "a combining accent decides only ties"},
                      Paire{"e\xCC\x81", "f", "a combining accent stays with its letter"},
                      Paire{"\xC3\xA8", "e\xCC\x81",
                            "a combining accent weighs as the precomposed one"},
                      Paire{"e\xCC\x81"
                            "a",
                            "\xC3\xA9"
                            "b",
                            "decomposed and precomposed accents weigh the same"},
                      Paire{"a", "\xEF\xBC\xA1", "fullwidth A with a, after it"},
                      Paire{"\xEF\xBC\xA1", "b", "fullwidth A with a"},
                      Paire{"\xCE\xB1", "\xCE\x92", "Greek case ignored"}),
    nom_de_paire);

// Hyphens and apostrophes count only when everything else ties. Then the text without them comes
// first, an apostrophe comes before a hyphen at the same place, a later hyphen comes first, and
// fewer hyphens come first. "11-00" and "1-100" both read 1100, so the later hyphen puts "11-00"
// first.
INSTANTIATE_TEST_SUITE_P(
    TiretsEtApostrophes, OrdreDePaires,
    ::testing::Values(Paire{"coop", "co-op", "without hyphen first"},
                      Paire{"co-op", "coq", "the hyphen passed over"},
                      Paire{"coo", "co-op", "the hyphen passed over"},
                      Paire{"leau", "l'eau", "without apostrophe first"},
                      Paire{"l'eau", "lebon", "the apostrophe passed over"},
                      Paire{"l\xE2\x80\x99"
                            "eau",
                            "lebon", "the typographic apostrophe passed over"},
                      Paire{"ab-c", "a-bc", "the later hyphen first"},
                      Paire{"co'op", "co-op", "apostrophe before hyphen at the same place"},
                      Paire{"a-b", "a-b-", "fewer hyphens first"},
                      Paire{"", "-", "fewer hyphens first"},
                      Paire{"11-00", "1-100", "the later hyphen first, between keys"},
                      Paire{"co-t\xC3\xA9", "c\xC3\xB4t-e", "accents decide before hyphens"}),
    nom_de_paire);

// Bytes that are no valid UTF-8 (stray, cut, overlong or surrogate sequences) are taken one byte
// at a time. They sort after every symbol and before digits, and among themselves by byte value. A
// combining accent with no letter before it is treated as a symbol.
INSTANTIATE_TEST_SUITE_P(
    OctetsInvalides, OrdreDePaires,
    ::testing::Values(Paire{"~", "\xFF", "an invalid byte after the symbols"},
                      Paire{"\xF0\x9F\x98\x80", "\x80", "after symbols beyond ASCII"},
                      Paire{"\xFF", "0", "an invalid byte before digits"},
                      Paire{"a\xFE", "a\xFF", "invalid bytes by value"},
                      Paire{"\xC3", "\xC3\xA9", "a cut sequence is one invalid byte"},
                      Paire{"/0", "\xC0\xAF", "an overlong form is read byte by byte"},
                      Paire{"\xEF\xBF\xBF", "\xED\xA0\x80", "a surrogate is read byte by byte"},
                      Paire{"\xCC\x81", "0",
                            "a combining accent with nothing before it is a symbol"}),
    nom_de_paire);

// Only identical byte strings compare equal. Texts that tie at every linguistic level, such as
// "ABC" and "abc", are ordered by their bytes, and reversing the arguments reverses the sign.
TEST(CompareLinguistique, SeulsLesTextesEgauxSontEgaux) {
    EXPECT_EQ(compare_linguistique("", ""), 0);
    EXPECT_EQ(compare_linguistique(ligne("1-001_rep"), ligne("1-001_rep")), 0);
    // Case, the form of an accent, hyphens of another kind: ties broken by the
    // bytes, the same way every time.
    EXPECT_LT(compare_linguistique("ABC", "abc"), 0);
    EXPECT_GT(compare_linguistique("abc", "ABC"), 0);
    // Precomposed é against e plus U+0301: same weight but different bytes, so the result must be
    // nonzero.
    EXPECT_NE(compare_linguistique("\xC3\xA9", "e\xCC\x81"), 0);
    EXPECT_EQ(signe(compare_linguistique("\xC3\xA9", "e\xCC\x81")),
              -signe(compare_linguistique("e\xCC\x81", "\xC3\xA9")));
    EXPECT_NE(compare_linguistique("a\xC2\xAD"
                                   "b",
                                   "a\xE2\x80\x90"
                                   "b"),
              0);
}

// std::sort needs a consistent strict order. Twenty different shuffles must all sort back to the
// same listing, which has the key order the ClesDuCatalogue cases describe.
TEST(CompareLinguistique, TrieUneListeMelangee) {
    const std::vector<std::string> attendu = {
        ligne("1-001_rep"), ligne("1-002"),  ligne("1-003_rep"), ligne("1-020"),  ligne("10-200"),
        ligne("1-021"),     ligne("1-100"),  ligne("1-100_rep"), ligne("1-1000"), ligne("1-1009"),
        ligne("1-101"),     ligne("1-1010"), ligne("1-102"),     ligne("1-999"),  ligne("2-002"),
        ligne("2-010_rep"), ligne("2-011"),  ligne("9-998_rep"), ligne("9-999"),
    };
    // Each seed gives another shuffle, so the sort meets the lines in another order each time.
    for (unsigned graine = 1; graine <= 20; ++graine) {
        std::vector<std::string> lignes = attendu;
        std::shuffle(lignes.begin(), lignes.end(), std::mt19937(graine));
        std::sort(lignes.begin(), lignes.end(), [](const std::string& a, const std::string& b) {
            return compare_linguistique(a, b) < 0;
        });
        EXPECT_EQ(lignes, attendu) << "graine " << graine;
    }
}

// 8991 lines. Since every number has three digits, level and number read together as one
// four-digit run (1001 to 9999), so generation order is already the sorted order.
TEST(CompareLinguistique, NiveauxUnANeufParNumero) {
    // Every level 1 to 9 with every number 001 to 999, a folder line for one
    // number in three: level first, then number.
    std::vector<std::string> attendu;
    for (int niveau = 1; niveau <= 9; ++niveau) {
        for (int numero = 1; numero <= 999; ++numero) {
            char cle[32];
            // For example, level 2 and number 15 give "2-015_rep", because 15 is a multiple of 3.
            std::snprintf(cle, sizeof cle, "%d-%03d%s", niveau, numero,
                          numero % 3 == 0 ? "_rep" : "");
            attendu.push_back(ligne(cle));
        }
    }
    std::vector<std::string> lignes = attendu;
    std::shuffle(lignes.begin(), lignes.end(), std::mt19937(7));
    std::sort(lignes.begin(), lignes.end(), [](const std::string& a, const std::string& b) {
        return compare_linguistique(a, b) < 0;
    });
    EXPECT_EQ(lignes, attendu);
}

// Random texts made of the pieces that meet at each level.
std::vector<std::string> textes_au_hasard(std::size_t nombre, unsigned graine) {
    // Pieces chosen to collide at each level: case pairs, precomposed and decomposed accents, œ
    // against oe, ß against ss, hyphens and apostrophes, TAB and space, digits, Greek, fullwidth
    // A, invalid bytes and a lone combining accent.
    static const std::vector<std::string> morceaux = {"a",
                                                      "A",
                                                      "e",
                                                      "E",
                                                      "\xC3\xA9",
                                                      "\xC3\x89",
                                                      "e\xCC\x81",
                                                      "o",
                                                      "\xC5\x93",
                                                      "oe",
                                                      "\xC3\x9F",
                                                      "ss",
                                                      "-",
                                                      "'",
                                                      "_",
                                                      "\t",
                                                      " ",
                                                      "0",
                                                      "1",
                                                      "9",
                                                      "~",
                                                      "z",
                                                      "\xCE\xB1",
                                                      "\xCE\x91",
                                                      "\xEF\xBC\xA1",
                                                      "\xE2\x80\x99",
                                                      "\xFF",
                                                      "\xC3",
                                                      "\xCC\x81"};
    std::mt19937 gen(graine);
    std::uniform_int_distribution<std::size_t> longueur(0, 6);
    std::uniform_int_distribution<std::size_t> choix(0, morceaux.size() - 1);
    // A set drops texts that come out the same, including the same bytes built from different
    // pieces ("o"+"e" and "oe"). The loop runs until there are enough distinct texts, and these
    // come back in byte order.
    std::set<std::string> textes;
    while (textes.size() < nombre) {
        std::string t;
        // A length of 0 gives the empty text, which can therefore be among the samples.
        for (std::size_t n = longueur(gen); n > 0; --n) {
            t += morceaux[choix(gen)];
        }
        textes.insert(t);
    }
    return {textes.begin(), textes.end()};
}

// For 90 texts, every ordered pair is checked for opposite signs and for zero only on identical
// bytes. Every chain a < b < c is checked for a < c. ASSERT stops at the first break, so one
// failure does not flood the output.
TEST(CompareLinguistique, OrdreStrictSurDesTriplets) {
    const std::vector<std::string> textes = textes_au_hasard(90, 11);
    for (const auto& a : textes) {
        for (const auto& b : textes) {
            const int ab = signe(compare_linguistique(a, b));
            ASSERT_EQ(ab, -signe(compare_linguistique(b, a))) << '"' << a << "\" \"" << b << '"';
            ASSERT_EQ(ab == 0, a == b) << '"' << a << "\" \"" << b << '"';
            if (ab >= 0) {
                continue;
            }
            for (const auto& c : textes) {
                if (compare_linguistique(b, c) < 0) {
                    ASSERT_LT(compare_linguistique(a, c), 0)
                        << '"' << a << "\" \"" << b << "\" \"" << c << '"';
                }
            }
        }
    }
}

// 400 texts, so every one of the 79,800 pairs with i < j is checked after sorting.
TEST(CompareLinguistique, OrdreTotalSurQuelquesCentainesDeTextes) {
    // Once sorted (merge sort: safe even with a faulty comparison), every
    // text must come before every later one: then the comparison is a total
    // order on these texts, and std::sort may use it.
    std::vector<std::string> textes = textes_au_hasard(400, 23);
    std::stable_sort(textes.begin(), textes.end(), [](const std::string& a, const std::string& b) {
        return compare_linguistique(a, b) < 0;
    });
    for (std::size_t i = 0; i < textes.size(); ++i) {
        for (std::size_t j = i + 1; j < textes.size(); ++j) {
            ASSERT_LT(compare_linguistique(textes[i], textes[j]), 0)
                << '"' << textes[i] << "\" \"" << textes[j] << '"';
        }
    }
}

} // namespace

// egal_sans_casse ignores letter case only: an accent, a hyphen or a trailing space still makes
// texts differ. empreinte_sans_casse gives the same hash to texts it calls equal, so the hash can
// index case-blind lookups.
TEST(EgalSansCasse, SeulLaCasseEstLaissee) {
    EXPECT_TRUE(egal_sans_casse("C:\\Films\\Été", "c:\\FILMS\\été"));
    EXPECT_TRUE(egal_sans_casse("", ""));
    EXPECT_FALSE(egal_sans_casse("C:\\Film", "C:\\Filmé"));
    EXPECT_FALSE(egal_sans_casse("C:\\co-op", "C:\\coop"));
    EXPECT_FALSE(egal_sans_casse("C:\\a", "C:\\a "));
    EXPECT_EQ(empreinte_sans_casse("C:\\Films\\Été"), empreinte_sans_casse("c:\\FILMS\\été"));
    EXPECT_EQ(empreinte_sans_casse("C:\\Films\\Ete"), empreinte_sans_casse("c:\\films\\ete"));
    EXPECT_NE(empreinte_sans_casse("C:\\Films\\a"), empreinte_sans_casse("C:\\Films\\b"));
    EXPECT_NE(empreinte_sans_casse("C:\\a"), empreinte_sans_casse("C:\\a "));
}

// Letter case is left aside by Unicode's simple case folding, in every
// script, and nothing else is: accents, dotless i and the like still count.
TEST(EgalSansCasse, RepliDeCasseUnicode) {
    // Pairs that simple case folding makes equal, including characters folded to another block,
    // such as the Kelvin sign to k.
    const std::pair<const char*, const char*> memes[] = {
        {"Ά", "ά"},     // Greek with tonos
        {"Ǎ", "ǎ"},     // Latin Extended-B
        {"Ǆ", "ǆ"},     // a digraph, its three case forms
        {"ǅ", "ǆ"},     //
        {"Ḁ", "ḁ"},     // Latin Extended Additional
        {"Ա", "ա"},     // Armenian
        {"Ა", "ა"},   // Georgian Mtavruli
        {"Ꭰ", "ꭰ"},   // Cherokee, folded to its capitals
        {"Ⅻ", "ⅻ"},     // Roman numerals
        {"Ⓐ", "ⓐ"},     // circled letters
        {"𐐀", "𐐨"},     // Deseret, beyond the basic plane
        {"K", "k"},     // the Kelvin sign
        {"Ω", "ω"},     // the ohm sign
        {"ẞ", "ß"},     // capital sharp s
        {"µ", "μ"},     // the micro sign, a mu
        {"ſ", "s"},     // long s
        {"ЀЉЯ", "ѐљя"}, // Cyrillic
    };
    for (const auto& [a, b] : memes) {
        EXPECT_TRUE(egal_sans_casse(a, b)) << a << " " << b;
        EXPECT_TRUE(egal_sans_casse(b, a)) << a << " " << b;
        // Texts equal without case are found by the same hash.
        EXPECT_EQ(empreinte_sans_casse(a), empreinte_sans_casse(b)) << a << " " << b;
        // Equal without case, yet two texts: the order between them is fixed.
        EXPECT_EQ(signe(compare_linguistique(a, b)), -signe(compare_linguistique(b, a)));
        // Equal without case, yet two different byte strings, so the sort must still separate
        // them.
        EXPECT_NE(compare_linguistique(a, b), 0) << a << " " << b;
    }
    const std::pair<const char*, const char*> autres[] = {
        {"ά", "α"}, // the accent still counts
        {"ı", "i"}, // dotless i has no simple folding
        {"İ", "i"}, // nor the dotted capital I
        {"Ǎ", "a"},
    };
    for (const auto& [a, b] : autres) {
        EXPECT_FALSE(egal_sans_casse(a, b)) << a << " " << b;
    }
}

// The sort too ignores the case of every script: the next character decides.
INSTANTIATE_TEST_SUITE_P(
    CasseUnicode, OrdreDePaires,
    ::testing::Values(Paire{"ǎb", "Ǎc", "Latin Extended-B"}, Paire{"Ǎb", "ǎc", "Latin Extended-B"},
                      Paire{"άb", "Άc", "Greek with tonos"}, Paire{"Άb", "άc", "Greek with tonos"},
                      Paire{"𐐨b", "𐐀c", "Deseret"}, Paire{"Kb", "kc", "the Kelvin sign"}),
    nom_de_paire);
