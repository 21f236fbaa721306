/*
 * Tests lit_entrees_iso. Given a JSON text and a key, it returns the array under that top-level
 * key as a list of TEntreeIso, one per object element, each holding that object's text members.
 * Elements that are not objects are skipped, and an empty object gives an empty entry. Malformed
 * JSON, nesting past a bound, a missing key, a non-array value and text after the document all
 * give an empty result.
 */
#include "platform/texte/entrees_iso.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(EntreesIso, LitLesMembresTexteDesObjetsDuTableau) {
    const std::string json = R"( {
      "avant": {"639-2": [{"name": "leurre"}], "n": [1, 2.5e3, true, null]},
      "639-2": [
        {"alpha_2": "fr", "alpha_3": "fra", "bibliographic": "fre", "name": "French"},
        {"alpha_3": "ger", "name": "Ger\u006Dan", "name": "German"},
        "pas un objet", 12, [],
        {},
        {"name": "Tab\there \"quoted\" \\ \/ \u00E7\u20AC\uD83D\uDE00 \uD800x",
         "numero": 42, "sous": {"a": ["b"]}, "nul": null, "drapeau": false}
      ],
      "apres": "x"
    } )";
    const auto entrees = lit_entrees_iso(json, "639-2");
    ASSERT_TRUE(entrees);
    // The duplicate "name" keeps its last value, "German". The empty object gives an empty entry,
    // while the string, 12 and [] give none. Numbers, objects, null and false are left out of the
    // last entry.
    const std::vector<TEntreeIso> attendues = {
        {{"alpha_2", "fr"}, {"alpha_3", "fra"}, {"bibliographic", "fre"}, {"name", "French"}},
        {{"alpha_3", "ger"}, {"name", "German"}},
        {},
        {{"name", "Tab\there \"quoted\" \\ / \xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80 \xEF\xBF\xBDx"}},
    };
    EXPECT_EQ(*entrees, attendues);
}

TEST(EntreesIso, UnMembreNonTexteEfface) {
    // The last of two members of one name wins, even when it is no text.
    const auto entrees = lit_entrees_iso(R"({"l": [{"name": "a", "name": 3}]})", "l");
    ASSERT_TRUE(entrees);
    ASSERT_EQ(entrees->size(), 1u);
    // The later numeric "name" removes the earlier text one, leaving the entry empty rather than
    // absent.
    EXPECT_TRUE(entrees->front().empty());
}

TEST(EntreesIso, RefuseCeQuiNEstPasUnFichierIsoCodes) {
    const std::string profond = std::string(40, '[') + std::string(40, ']');
    const std::pair<const char*, std::string> cas[] = {
        {"vide", ""},
        {"tableau", R"([{"name": "French"}])"},
        {"sans_la_cle", R"({"639-3": [{"name": "French"}]})"},
        {"cle_pas_tableau", R"({"639-2": {"name": "French"}})"},
        {"tableau_ouvert", R"({"639-2": [{"name": "French"})"},
        {"objet_ouvert", R"({"639-2": [{"name": "French"]})"},
        {"chaine_ouverte", R"({"639-2": [{"name": "French}]})"},
        {"virgule_finale", R"({"639-2": [{"name": "French"},]})"},
        {"deux_points", R"({"639-2": [{"name" "French"}]})"},
        {"echappement_inconnu", R"({"639-2": [{"name": "\q"}]})"},
        {"unicode_court", R"({"639-2": [{"name": "\u00E"}]})"},
        {"controle_brut", "{\"639-2\": [{\"name\": \"a\nb\"}]}"},
        {"suite", R"({"639-2": []} x)"},
        {"trop_profond", R"({"x": )" + profond + R"(, "639-2": []})"},
        {"valeur_manquante", R"({"x": , "639-2": []})"},
    };
    for (const auto& [nom, json] : cas) {
        EXPECT_FALSE(lit_entrees_iso(json, "639-2")) << nom;
    }
    // Nesting within the bound is read.
    const std::string assez = std::string(20, '[') + std::string(20, ']');
    EXPECT_TRUE(lit_entrees_iso(R"({"x": )" + assez + R"(, "639-2": []})", "639-2"));
}

TEST(EntreesIso, LitLeFichierDIsoCodes) {
    // Reads the iso-codes file installed on the system. If it is missing, json is empty and the
    // test stops with the message.
    std::ifstream fichier("/usr/share/iso-codes/json/iso_639-2.json", std::ios::binary);
    const std::string json{std::istreambuf_iterator<char>(fichier),
                           std::istreambuf_iterator<char>()};
    ASSERT_FALSE(json.empty()) << "scripts/prepare installs iso-codes";
    const auto entrees = lit_entrees_iso(json, "639-2");
    ASSERT_TRUE(entrees);
    const TEntreeIso allemand = {
        {"alpha_2", "de"}, {"alpha_3", "deu"}, {"bibliographic", "ger"}, {"name", "German"}};
    EXPECT_NE(std::find(entrees->begin(), entrees->end(), allemand), entrees->end());
    // The real file has more than 400 languages, and the German entry has exactly its four text
    // members.
    EXPECT_GT(entrees->size(), 400u);
}

} // namespace
