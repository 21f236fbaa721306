/*
 * Checks how language codes get their French names. One set of tests uses the installed iso-codes
 * data through nom_langue_francais, including from several threads at once. The others build small
 * 639-2 and 639-3 JSON lists with matching .mo catalogues, and feed them to TNomsLangues either as
 * contents or as files in folders read by charge_noms_langues. verifie_noms holds the expected
 * names, so both ways of loading must agree. Missing files, catalogues that are not .mo files and
 * empty names fall back to the English name or to the code itself.
 */
#include "platform/systeme/noms_langues.h"

#include "platform/dossier_temporaire.h"
#include "platform/texte/ecrit_mo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The installed iso-codes: the names a user sees.
TEST(NomsLangues, NomsFrancaisDesCodesCourants) {
    // The upper-case forms "FRE" and "Fr" show that lookup ignores case. Tags such as "pt-BR" and
    // "fr_CA" are named by their language part. A code the data does not name comes back
    // unchanged, and so does "qqq-FR", whose language part is unknown.
    const std::pair<const char*, const char*> cas[] = {
        {"fre", "français"},
        {"fra", "français"},
        {"fr", "français"},
        {"FRE", "français"},
        {"Fr", "français"},
        {"eng", "anglais"},
        {"en", "anglais"},
        {"ger", "allemand"},
        {"deu", "allemand"},
        {"de", "allemand"},
        {"spa", "espagnol"},
        {"es", "espagnol"},
        {"jpn", "japonais"},
        {"ja", "japonais"},
        {"ita", "italien"},
        {"dut", "néerlandais"},
        {"nld", "néerlandais"},
        {"chi", "chinois"},
        {"zho", "chinois"},
        {"kor", "coréen"},
        {"rus", "russe"},
        {"por", "portugais"},
        {"ara", "arabe"},
        {"swe", "suédois"},
        // A capital of the catalogue lowered; the first variant of a name.
        {"cnr", "monténégrin"},
        {"gla", "gaélique"},
        {"cat", "catalan"},
        // Codes of 639-3 alone.
        {"cmn", "chinois mandarin"},
        // Tags with a region.
        {"pt-BR", "portugais"},
        {"fr_CA", "français"},
        {"en-US", "anglais"},
        // No language, unknown, empty: the code as it came.
        {"und", "und"},
        {"zxx", "zxx"},
        {"mul", "mul"},
        {"mis", "mis"},
        {"qqq", "qqq"},
        {"XYZ", "XYZ"},
        {"qqq-FR", "qqq-FR"},
        {"français", "français"},
        {"", ""},
    };
    for (const auto& [code, nom] : cas) {
        // Streaming the code labels a failing case with the code that caused it.
        EXPECT_EQ(nom_langue_francais(code), nom) << code;
    }
}

// Eight threads look up names at the same time, with even indices asking for "fre" and odd ones
// for "ger". Each thread writes only its own slot of noms, so the vector needs no lock, and any
// sharing that is exercised is inside nom_langue_francais.
TEST(NomsLangues, LesLecteursSimultanesLisentLesMemesNoms) {
    std::vector<std::thread> lecteurs;
    std::vector<std::string> noms(8);
    for (std::size_t i = 0; i < noms.size(); ++i) {
        lecteurs.emplace_back([&noms, i] { noms[i] = nom_langue_francais(i % 2 ? "ger" : "fre"); });
    }
    for (auto& lecteur : lecteurs) {
        lecteur.join();
    }
    for (std::size_t i = 0; i < noms.size(); ++i) {
        EXPECT_EQ(noms[i], i % 2 ? "allemand" : "français");
    }
}

// Small files of the same shape show each rule of the names.
const char* const json_2 = R"({"639-2": [
  {"alpha_2": "es", "alpha_3": "spa", "name": "Spanish; Castilian"},
  {"alpha_3": "gla", "alpha_2": "gd", "name": "Gaelic; Scottish Gaelic"},
  {"alpha_3": "cnr", "name": "Montenegrin"},
  {"alpha_3": "kli", "name": "Klingon; tlhIngan-Hol"},
  {"alpha_3": "nbl", "name": "Ndebele, South"},
  {"alpha_3": "und", "name": "Undetermined"},
  {"alpha_3": "qaa-qtz", "name": "Reserved for local use"},
  {"alpha_3": "fra", "bibliographic": "fre", "alpha_2": "fr", "name": "French"}
]})";
// fra appears in both lists under different English names. mo_2 translates the 639-3 name to
// "faux", so an expected "français" proves that the 639-2 entry wins.
const char* const json_3 = R"json({"639-3": [
  {"alpha_3": "fra", "name": "French (639-3)"},
  {"alpha_3": "cmn", "name": "Mandarin Chinese"},
  {"alpha_3": "zxx", "name": "No linguistic content"}
]})json";

// The second argument of octets_mo selects big-endian output. mo_2 is little-endian and mo_3 is
// big-endian, so loading both exercises both byte orders.
std::string mo_2() {
    return octets_mo({{"Spanish; Castilian", "castillan"},
                      {"Gaelic; Scottish Gaelic", "Gaélique\xC2\xA0; Gaélique écossais"},
                      {"Montenegrin", "Monténégrin"},
                      {"Ndebele, South", "Ndébélé du Sud"},
                      {"Undetermined", "indéterminé"},
                      {"French", "français"},
                      {"French (639-3)", "faux"}},
                     false);
}

std::string mo_3() {
    return octets_mo({{"Spanish", "espagnol"}, {"Mandarin Chinese", "chinois mandarin"}}, true);
}

// Trace for spa: the first English variant of "Spanish; Castilian" is "Spanish", which mo_3
// translates to "espagnol". That result is preferred over mo_2's "castillan" for the whole name.
// For gla, "Gaelic" has no translation, so the whole name's translation is used: its text before
// ";" gives "Gaélique", whose first letter is lowered.
void verifie_noms(const TNomsLangues& noms) {
    const std::pair<const char*, const char*> cas[] = {
        // The first English variant, translated by the other catalogue.
        {"spa", "espagnol"},
        {"ES", "espagnol"},
        // The first variant of the whole name's translation.
        {"gla", "gaélique"},
        {"gd", "gaélique"},
        // Only the first letter lowered.
        {"cnr", "monténégrin"},
        {"nbl", "ndébélé du Sud"},
        // No translation: the first English variant.
        {"kli", "klingon"},
        // 639-2 first, 639-3 for what it lacks.
        {"fre", "français"},
        {"fra", "français"},
        {"cmn", "chinois mandarin"},
        {"und", "und"},
        {"zxx", "zxx"},
        {"qaa-qtz", "qaa-qtz"},
        {"qaa", "qaa"},
    };
    for (const auto& [code, nom] : cas) {
        EXPECT_EQ(noms.nom(code), nom) << code;
    }
}

// Passes the four file contents directly, with no file system involved.
TEST(NomsLangues, NomsDesContenus) {
    verifie_noms(TNomsLangues(json_2, json_3, mo_2(), mo_3()));
}

TEST(NomsLangues, NomsDesFichiersDUnDossier) {
    TDossierTemporaire json;
    TDossierTemporaire fr;
    // The file is written in binary mode so that the .mo bytes reach disk unchanged.
    const auto ecrit = [](const std::string& chemin, const std::string& octets) {
        std::ofstream(chemin, std::ios::binary) << octets;
    };
    ecrit(json.hote("iso_639-2.json"), json_2);
    ecrit(json.hote("iso_639-3.json"), json_3);
    ecrit(fr.hote("iso_639-2.mo"), mo_2());
    ecrit(fr.hote("iso_639-3.mo"), mo_3());
    // The JSON files are read from one folder and the French catalogues from another, and the
    // result must equal the one built from contents.
    verifie_noms(charge_noms_langues(json.hote(), fr.hote()));
}

TEST(NomsLangues, SansFichiersLesCodesRestent) {
    TDossierTemporaire vide;
    // Both folders point at a path that does not exist, so no names load, vide() is true, and nom
    // returns the code unchanged.
    const TNomsLangues noms = charge_noms_langues(vide.hote("absent"), vide.hote("absent"));
    EXPECT_TRUE(noms.vide());
    EXPECT_EQ(noms.nom("fre"), "fre");
    // Catalogues that are no .mo files: the English names, lowered.
    const TNomsLangues anglais(json_2, "", "pas un catalogue", "");
    // With no usable catalogue, spa falls back to its first English variant "Spanish", lowered to
    // "spanish".
    EXPECT_EQ(anglais.nom("spa"), "spanish");
    EXPECT_EQ(anglais.nom("fr"), "french");
}

TEST(NomsLangues, UnNomVideLaisseLeCode) {
    const TNomsLangues noms(R"({"639-2": [{"alpha_3": "aaa", "name": " ; "},
                                          {"alpha_3": "bbb", "name": "Bee"}]})",
                            "", octets_mo({{"Bee", " ; abeille"}}, false), "");
    // The name " ; " has an empty first variant, so the code is kept. For bbb, the translation " ;
    // abeille" has an empty first variant, so the English "Bee" is used, lowered.
    EXPECT_EQ(noms.nom("aaa"), "aaa");
    // An empty first French variant: the English name.
    EXPECT_EQ(noms.nom("bbb"), "bee");
}

} // namespace
