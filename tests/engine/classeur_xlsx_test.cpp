// The .xlsx form of a kept catalogue, where the parts of a workbook can go
// wrong: numbers under a French locale, a temporary folder or the file's
// folder full, and the links past the 65,530 a sheet holds, as Gnumeric and
// Calc read them.
#include "../platform/contenu_fichiers.h"
#include "../platform/dossier_temporaire.h"
#include "../platform/variable_environnement.h"
#include "../platform/volume_tmpfs.h"
#include "engine/fichier_catalogue.h"
#include "membres_zip.h"
#include "xml_xlsx.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

// A line of the list for the file C:\v\NOM.mkv, numbered `n`.
std::string ligne(std::size_t n, const std::string& nom) {
    return std::to_string(n) + "\tC\t:\\\tv\t" + nom + "\t.mkv\t12 Mo\t" + formule;
}

std::vector<std::string> liste(std::size_t nb) {
    std::vector<std::string> lignes;
    for (std::size_t n = 1; n <= nb; ++n) {
        lignes.push_back(ligne(n, "film " + std::to_string(n * 7919) + std::string(40, 'x')));
    }
    return lignes;
}

// The process locale for a test, given back after.
class TLocale {
public:
    explicit TLocale(const char* nom) : precedente_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, nom) != nullptr;
    }
    ~TLocale() { std::setlocale(LC_ALL, precedente_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string precedente_;
    bool ok_;
};

std::string separateur() {
    return std::localeconv()->decimal_point;
}

// Every part of the workbook is well formed XML and writes its numbers with
// a point, the margins of the page as OOXML wants them, under a French
// locale; the locale of the writing thread is the user's again after a
// write, a failed one too.
TEST(ClasseurXlsx, NombresAvecUnPointSousUneLocaleFrancaise) {
    TLocale francaise("fr_FR.UTF-8");
    ASSERT_TRUE(francaise.ok()) << "fr_FR.UTF-8 is missing: ./test generates it";
    ASSERT_EQ(separateur(), ",");
    TDossierTemporaire dossier;
    const std::string chemin = dossier.hote("liste.xlsx");
    enregistre_catalogue(chemin, TFormatCatalogue::xlsx, liste(3));
    EXPECT_EQ(separateur(), ",");

    const std::vector<std::string> membres = membres_zip(chemin);
    ASSERT_FALSE(membres.empty());
    const std::regex virgule_decimale("-?[0-9]*,[0-9]+");
    std::map<std::string, std::string> marges;
    for (const std::string& membre : membres) {
        SCOPED_TRACE(membre);
        EXPECT_TRUE(parcourt_xml(membre_zip(chemin, membre), [&](const TElementXml& element) {
            const std::map<std::string, std::string> attributs = element.attributs();
            for (const auto& [nom, valeur] : attributs) {
                EXPECT_FALSE(std::regex_match(valeur, virgule_decimale))
                    << element.nom() << " " << nom << "=\"" << valeur << "\"";
            }
            if (element.est("pageMargins")) {
                marges = attributs;
            }
        }));
    }
    EXPECT_EQ(marges, (std::map<std::string, std::string>{{"left", "0.7"},
                                                          {"right", "0.7"},
                                                          {"top", "0.75"},
                                                          {"bottom", "0.75"},
                                                          {"header", "0.3"},
                                                          {"footer", "0.3"}}));

    // A cell longer than a workbook holds: the write fails, the thread's
    // locale is the user's all the same.
    EXPECT_THROW(enregistre_catalogue(dossier.hote("trop.xlsx"), TFormatCatalogue::xlsx,
                                      {ligne(1, std::string(40000, 'n'))}),
                 TErreurEnregistrement);
    EXPECT_EQ(separateur(), ",");
}

// The workbook's sheet holds the header row and a row for every line of
// the list, read with a real XML parser.
void verifie_feuille(const std::string& chemin, std::size_t nb_lignes) {
    const TFeuilleXlsx feuille =
        lit_feuille_xlsx(membre_zip(chemin, "xl/worksheets/sheet1.xml"), 'A');
    ASSERT_TRUE(feuille.bien_formee);
    EXPECT_EQ(feuille.nb_rangees, nb_lignes + 1);
    const auto derniere = feuille.cellules.find("A" + std::to_string(nb_lignes + 1));
    ASSERT_NE(derniere, feuille.cellules.end());
    EXPECT_EQ(derniere->second.valeur, std::to_string(nb_lignes));
    std::size_t textes = 0;
    EXPECT_TRUE(parcourt_xml(membre_zip(chemin, "xl/sharedStrings.xml"),
                             [&](const TElementXml& element) { textes += element.est("si"); }));
    EXPECT_GT(textes, nb_lignes);
}

// The temporary folder (TMPDIR, where libxlsxwriter would build the parts)
// full: the workbook is built beside the file and comes whole.
TEST(ClasseurXlsx, UnDossierTemporairePleinNeGateRien) {
    TDossierTemporaire dossier;
    dossier.dossier("tmp");
    TVolumeTmpfs tmp(dossier.hote("tmp"), "size=64k");
    if (!tmp.monte()) {
        GTEST_SKIP() << "mounting a tmpfs needs the super-user: " << std::strerror(tmp.erreur());
    }
    ASSERT_TRUE(tmp.remplit("plein"));
    TVariable tmpdir("TMPDIR", dossier.hote("tmp"));
    TVariable tmp_("TMP", dossier.hote("tmp"));
    TVariable temp("TEMP", dossier.hote("tmp"));
    const std::string chemin = dossier.hote("liste.xlsx");
    ecrit(chemin, "ancien catalogue");
    enregistre_catalogue(chemin, TFormatCatalogue::xlsx, liste(3000));
    verifie_feuille(chemin, 3000);
}

// The file's own folder with room for the workbook but not for its parts:
// the write fails with the French message, the previous file whole, nothing
// left beside it.
TEST(ClasseurXlsx, LeDossierDuFichierPleinLaisseLAncienFichier) {
    TDossierTemporaire dossier;
    dossier.dossier("plein");
    TVolumeTmpfs plein(dossier.hote("plein"), "size=64k");
    if (!plein.monte()) {
        GTEST_SKIP() << "mounting a tmpfs needs the super-user: " << std::strerror(plein.erreur());
    }
    const std::string chemin = dossier.hote("plein/liste.xlsx");
    ecrit(chemin, "ancien catalogue");
    const std::vector<std::string> lignes = liste(500);
    // The workbook alone fits: written elsewhere, it takes less than the
    // volume.
    enregistre_catalogue(dossier.hote("ailleurs.xlsx"), TFormatCatalogue::xlsx, lignes);
    ASSERT_LT(std::filesystem::file_size(dossier.hote("ailleurs.xlsx")), 48u * 1024);
    try {
        enregistre_catalogue(chemin, TFormatCatalogue::xlsx, lignes);
        ADD_FAILURE() << "written";
    } catch (const TErreurEnregistrement& erreur) {
        EXPECT_EQ(std::string(erreur.what()), "Le catalogue n'a pas pu être enregistré dans « " +
                                                  chemin + " » : le disque est plein.");
    }
    // (A workbook is compared, never printed.)
    EXPECT_TRUE(contenu(chemin) == "ancien catalogue");
    EXPECT_EQ(noms_du_dossier(dossier.hote("plein")), std::vector<std::string>{"liste.xlsx"});
}

} // namespace

namespace {

// The list of 65,600 files C:\v\f N.mkv, with, past the 65,530 links a
// sheet holds, a name too long for a formula's text (row 65,540) and one
// with double quotes (row 65,550).
std::vector<std::string> liste_sans_fin() {
    std::vector<std::string> lignes;
    for (std::size_t n = 1; n <= 65600; ++n) {
        lignes.push_back(ligne(n, n == 65540   ? std::string(300, 'l')
                                  : n == 65550 ? "dit \"x\""
                                               : "f " + std::to_string(n)));
    }
    return lignes;
}

// Gnumeric's reading of a workbook: its own form, uncompressed (formulas
// as written), and its CSV export (the values it shows).
struct TLectureGnumeric {
    std::map<std::string, std::string> cellules; // "ROW:COL" (from 0) -> content
    std::vector<std::vector<std::string>> csv;
};

std::vector<std::string> champs_csv(const std::string& ligne) {
    std::vector<std::string> champs(1);
    bool guillemets = false;
    for (std::size_t i = 0; i < ligne.size(); ++i) {
        const char c = ligne[i];
        if (guillemets && c == '"' && i + 1 < ligne.size() && ligne[i + 1] == '"') {
            champs.back() += '"';
            ++i;
        } else if (c == '"') {
            guillemets = !guillemets;
        } else if (c == ',' && !guillemets) {
            champs.emplace_back();
        } else {
            champs.back() += c;
        }
    }
    return champs;
}

TLectureGnumeric lit_par_gnumeric(const std::string& classeur, const std::string& travail,
                                  const std::set<std::string>& voulues) {
    const std::string ssconvert = "HOME='" + travail + "' LC_ALL=C.UTF-8 ssconvert ";
    auto forme = std::async(std::launch::async, [&] {
        return sortie_de(ssconvert + "'" + classeur + "' '" + travail +
                         "/classeur.gnumeric' >/dev/null 2>&1 && gzip -dc '" + travail +
                         "/classeur.gnumeric'");
    });
    const std::string csv =
        sortie_de(ssconvert + "--export-type=Gnumeric_stf:stf_csv '" + classeur + "' '" + travail +
                  "/classeur.csv' >/dev/null 2>&1 && cat '" + travail + "/classeur.csv'");
    TLectureGnumeric lecture;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = csv.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        lecture.csv.push_back(champs_csv(csv.substr(debut, fin - debut)));
    }
    std::string cle;
    parcourt_xml(
        forme.get(),
        [&](const TElementXml& element) {
            cle.clear();
            if (element.est("Cell")) {
                cle = element.attribut("Row").value_or("") + ":" +
                      element.attribut("Col").value_or("");
            }
        },
        [&](const std::string& parent, const std::string& texte) {
            if (parent == "Cell" && voulues.count(cle)) {
                lecture.cellules[cle] += texte;
            }
        });
    return lecture;
}

// Past the 65,530 links of a sheet (rows 2 to 65,531, under the header
// row), column H carries its links as
// HYPERLINK() formulas whose result is the path, which Gnumeric shows and
// keeps; a path too long for a formula's text is shown alone.
TEST(ClasseurXlsx, LesLiensAuDelaDe65530SontDesFormules) {
    ASSERT_EQ(std::system("command -v ssconvert >/dev/null"), 0)
        << "ssconvert not found: scripts/prepare installs Gnumeric";
    TDossierTemporaire dossier;
    dossier.dossier("gnumeric");
    const std::string chemin = dossier.hote("liste.xlsx");
    enregistre_catalogue(chemin, TFormatCatalogue::xlsx, liste_sans_fin());

    const TFeuilleXlsx feuille =
        lit_feuille_xlsx(membre_zip(chemin, "xl/worksheets/sheet1.xml"), 'H');
    ASSERT_TRUE(feuille.bien_formee);
    EXPECT_EQ(feuille.nb_rangees, 65601u);
    ASSERT_EQ(feuille.liens.size(), 65530u);
    EXPECT_EQ(feuille.liens.front(), "H2");
    EXPECT_EQ(feuille.liens.back(), "H65531");
    const std::string longue = "C:\\v\\" + std::string(300, 'l') + ".mkv";
    struct TAttendue {
        const char* cellule;
        std::string type, formule, valeur;
    };
    const std::vector<TAttendue> attendues = {
        {"H65531", "s", "", ""},
        {"H65532", "str", "HYPERLINK(\"file:///v/f%2065531.mkv\",\"C:\\v\\f 65531.mkv\")",
         "C:\\v\\f 65531.mkv"},
        {"H65541", "s", "", ""},
        {"H65551", "str", "HYPERLINK(\"file:///v/dit%20%22x%22.mkv\",\"C:\\v\\dit \"\"x\"\".mkv\")",
         "C:\\v\\dit \"x\".mkv"},
        {"H65601", "str", "HYPERLINK(\"file:///v/f%2065600.mkv\",\"C:\\v\\f 65600.mkv\")",
         "C:\\v\\f 65600.mkv"},
    };
    for (const TAttendue& attendue : attendues) {
        SCOPED_TRACE(attendue.cellule);
        const auto cellule = feuille.cellules.find(attendue.cellule);
        ASSERT_NE(cellule, feuille.cellules.end());
        EXPECT_EQ(cellule->second.type, attendue.type);
        EXPECT_EQ(cellule->second.formule, attendue.formule);
        if (attendue.type == "str") {
            EXPECT_EQ(cellule->second.valeur, attendue.valeur);
        }
    }

    // Gnumeric: the paths shown, the formulas kept with their links.
    const TLectureGnumeric gnumeric = lit_par_gnumeric(
        chemin, dossier.hote("gnumeric"), {"65530:7", "65531:7", "65540:7", "65550:7", "65600:7"});
    ASSERT_EQ(gnumeric.csv.size(), 65601u);
    for (const auto& [rangee, montre] :
         std::vector<std::pair<std::size_t, std::string>>{{65530, "C:\\v\\f 65530.mkv"},
                                                          {65531, "C:\\v\\f 65531.mkv"},
                                                          {65540, longue},
                                                          {65550, "C:\\v\\dit \"x\".mkv"},
                                                          {65600, "C:\\v\\f 65600.mkv"}}) {
        ASSERT_EQ(gnumeric.csv[rangee].size(), 9u) << rangee;
        EXPECT_EQ(gnumeric.csv[rangee][7], montre) << rangee;
    }
    EXPECT_EQ(gnumeric.cellules.at("65531:7"),
              "=hyperlink(\"file:///v/f%2065531.mkv\",\"C:\\\\v\\\\f 65531.mkv\")");
    EXPECT_EQ(gnumeric.cellules.at("65550:7"),
              "=hyperlink(\"file:///v/dit%20%22x%22.mkv\",\"C:\\\\v\\\\dit \\\"x\\\".mkv\")");
    EXPECT_EQ(gnumeric.cellules.at("65600:7"),
              "=hyperlink(\"file:///v/f%2065600.mkv\",\"C:\\\\v\\\\f 65600.mkv\")");
    EXPECT_EQ(gnumeric.cellules.at("65540:7"), longue);
}

} // namespace
