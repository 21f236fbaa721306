// A workbook read back before it is kept: whole, it passes; each fault a
// failed write of its parts or of the container leaves is found.
#include "../platform/dossier_temporaire.h"
#include "engine/fichier_catalogue.h"
#include "engine/relecture_xlsx.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the file whole as raw bytes; a file that cannot be opened gives an empty string, since the
// stream iterator is at its end from the start.
std::string contenu(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly these bytes, in binary so no line ending is translated; the
// temporary stream closes at the end of the statement.
void ecrit(const std::string& chemin, const std::string& octets) {
    std::ofstream(chemin, std::ios::binary) << octets;
}

// The part `nom` of the container, read whole (empty if it cannot be).
std::string partie(zip_t* archive, const char* nom) {
    zip_stat_t etat;
    zip_stat_init(&etat);
    zip_file_t* membre = zip_fopen(archive, nom, 0);
    if (membre == nullptr || zip_stat(archive, nom, 0, &etat) != 0) {
        return "";
    }
    // The buffer is sized from the uncompressed size that zip_stat reported; a short read, or -1
    // on error, also gives the empty string.
    std::string octets(etat.size, '\0');
    const zip_int64_t lus = zip_fread(membre, octets.data(), octets.size());
    zip_fclose(membre);
    return lus == static_cast<zip_int64_t>(octets.size()) ? octets : "";
}

// Changes the container with libzip, which writes it consistent: the
// directory, the sizes and the CRCs agree with the parts as changed.
void modifie(const std::string& chemin, const std::function<void(zip_t*)>& changement) {
    int erreur = 0;
    zip_t* archive = zip_open(chemin.c_str(), 0, &erreur);
    // ASSERT_* returns from this void function when it fails, so the change never runs on a null
    // archive.
    ASSERT_NE(archive, nullptr);
    changement(archive);
    // The changes reach the file only at zip_close; a nonzero result fails the test with libzip's
    // own message.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

void remplace(zip_t* archive, const char* nom, const std::string& octets) {
    // libzip reads the bytes at the close, and frees them then.
    void* copie = octets.empty() ? nullptr : std::malloc(octets.size());
    if (copie != nullptr) {
        std::memcpy(copie, octets.data(), octets.size());
    }
    // With the last argument 1, libzip takes ownership of the malloc'd copy; a null pointer with
    // size 0 makes an empty part, which the empty-sheet case relies on.
    zip_source_t* source = zip_source_buffer(archive, copie, octets.size(), 1);
    ASSERT_NE(source, nullptr);
    // The part must already exist: replacing it keeps its name and index, so only its content
    // changes.
    const zip_int64_t index = zip_name_locate(archive, nom, 0);
    ASSERT_GE(index, 0) << nom;
    ASSERT_EQ(zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0), 0);
}

void retire(zip_t* archive, const char* nom) {
    const zip_int64_t index = zip_name_locate(archive, nom, 0);
    ASSERT_GE(index, 0) << nom;
    // zip_delete only marks the entry; it leaves the container when modifie closes it.
    ASSERT_EQ(zip_delete(archive, static_cast<zip_uint64_t>(index)), 0);
}

TEST(RelectureXlsx, ChaqueDefautDUnClasseurEstTrouve) {
    TDossierTemporaire dossier;
    const std::string modele = dossier.hote("modele.xlsx");
    std::vector<std::string> lignes;
    // Each of the 2000 rows differs through n and n * 7919, which keeps the sheet large; the sheet
    // is checked below to be over 100000 bytes once read back.
    for (int n = 1; n <= 2000; ++n) {
        lignes.push_back(std::to_string(n) + "\tC\t:\\\tv\tfilm " + std::to_string(n * 7919) +
                         "\t.mkv\t12 Mo\t=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)");
    }
    enregistre_catalogue(modele, TFormatCatalogue::xlsx, lignes);
    // The untouched workbook must pass first, or the failures of the damaged copies below would
    // prove nothing.
    ASSERT_TRUE(classeur_xlsx_entier(modele));
    const std::string octets = contenu(modele);

    std::string feuille;
    // modifie only opens the container here; the lambda reads the sheet and changes nothing.
    modifie(modele, [&](zip_t* archive) { feuille = partie(archive, "xl/worksheets/sheet1.xml"); });
    ASSERT_GT(feuille.size(), 100000u);

    struct TCas {
        const char* defaut;
        std::function<void(const std::string&)> fait;
    };
    const std::vector<TCas> cas = {
        {"the container cut short",
         [&](const std::string& c) { ecrit(c, octets.substr(0, octets.size() / 2)); }},
        {"a byte of the compressed sheet changed",
         [&](const std::string& c) {
             std::string abime = octets;
             // XOR with 0x55 flips four bits, so the middle byte always differs from its original
             // value.
             abime[abime.size() / 2] = static_cast<char>(abime[abime.size() / 2] ^ 0x55);
             ecrit(c, abime);
         }},
        {"the sheet cut short, its CRC right",
         [&](const std::string& c) {
             modifie(c, [&](zip_t* a) {
                 remplace(a, "xl/worksheets/sheet1.xml", feuille.substr(0, feuille.size() / 2));
             });
         }},
        {"the sheet empty",
         [&](const std::string& c) {
             modifie(c, [&](zip_t* a) { remplace(a, "xl/worksheets/sheet1.xml", ""); });
         }},
        {"the styles missing",
         [&](const std::string& c) { modifie(c, [&](zip_t* a) { retire(a, "xl/styles.xml"); }); }},
        {"the shared strings missing",
         [&](const std::string& c) {
             modifie(c, [&](zip_t* a) { retire(a, "xl/sharedStrings.xml"); });
         }},
        {"the links' relationships missing",
         [&](const std::string& c) {
             modifie(c, [&](zip_t* a) { retire(a, "xl/worksheets/_rels/sheet1.xml.rels"); });
         }},
        {"no file", [&](const std::string& c) { std::filesystem::remove(c); }},
        {"an empty file", [&](const std::string& c) { ecrit(c, ""); }},
    };
    // Each case starts from a fresh copy of the good bytes at the same path, so no fault carries
    // into the next case; SCOPED_TRACE names the case in any failure.
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.defaut);
        const std::string chemin = dossier.hote("abime.xlsx");
        ecrit(chemin, octets);
        c.fait(chemin);
        EXPECT_FALSE(classeur_xlsx_entier(chemin));
    }
}

} // namespace
