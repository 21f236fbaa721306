// The final list kept as a file: the forms a name asks for, their bytes, and
// failures (a read-only volume, a full one) that leave the previous file.
#include "../platform/dossier_temporaire.h"
#include "../platform/volume_tmpfs.h"
#include "engine/fichier_catalogue.h"
#include "membres_zip.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

std::string contenu(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

void ecrit(const std::string& chemin, const std::string& octets) {
    std::ofstream(chemin, std::ios::binary) << octets;
}

std::vector<std::string> noms_du_dossier(const std::string& dossier) {
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier)) {
        noms.push_back(entree.path().filename().string());
    }
    return noms;
}

TEST(FichierCatalogue, FormeDemandeeParLeNom) {
    EXPECT_EQ(format_du_fichier("/t/liste.tsv"), TFormatCatalogue::texte);
    EXPECT_EQ(format_du_fichier("/t/liste.TSV"), TFormatCatalogue::texte);
    EXPECT_EQ(format_du_fichier("/t/liste.html"), TFormatCatalogue::html);
    EXPECT_EQ(format_du_fichier("/t/liste.Xlsx"), TFormatCatalogue::xlsx);
    EXPECT_EQ(format_du_fichier("/t/liste.csv"), std::nullopt);
    EXPECT_EQ(format_du_fichier("/t/liste"), std::nullopt);
    EXPECT_EQ(format_du_fichier("/t.xlsx/liste"), std::nullopt);
    EXPECT_EQ(format_du_fichier("/t/liste.ODS"), TFormatCatalogue::ods);
}

TEST(FichierCatalogue, TexteEtHtmlSontLesFormesDuPressePapier) {
    TDossierTemporaire dossier;
    const std::vector<std::string> lignes = {
        "1\tC\t:\\t\\\tv\t007\t.mkv\t0 Ko\t" + formule,
        "2\tC\t:\\t\\\tv\ttrunc\xE2\x82\t.avi\t1 Ko\t" + formule,
    };
    const std::string f = "\xEF\xBF\xBD";
    enregistre_catalogue(dossier.hote("liste.tsv"), TFormatCatalogue::texte, lignes);
    EXPECT_EQ(contenu(dossier.hote("liste.tsv")), "1\tC\t:\\t\\\tv\t=\"007\"\t.mkv\t0 Ko\t" +
                                                      formule + "\r\n2\tC\t:\\t\\\tv\ttrunc" + f +
                                                      f + "\t.avi\t1 Ko\t" + formule + "\r\n");

    enregistre_catalogue(dossier.hote("liste.html"), TFormatCatalogue::html, lignes,
                         {{lignes[1], "C:\\t\\v\\trunc\xE2\x82\x0A.avi"}});
    const std::string html = contenu(dossier.hote("liste.html"));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=utf-8\"></head><body><table>\n<tr>",
                         0),
              0u);
    EXPECT_NE(html.find("<a href=\"file:///t/v/007.mkv\">C:\\t\\v\\007.mkv</a></td></tr>\n"),
              std::string::npos);
    EXPECT_NE(html.find("<a href=\"file:///t/v/trunc%E2%82%0A.avi\">C:\\t\\v\\trunc" + f + f +
                        ".avi</a></td></tr>\n</table></body></html>\n"),
              std::string::npos);

    // An empty list: an empty text, an empty table.
    ecrit(dossier.hote("vide.tsv"), "ancien");
    enregistre_catalogue(dossier.hote("vide.tsv"), TFormatCatalogue::texte, {});
    EXPECT_EQ(contenu(dossier.hote("vide.tsv")), "");
    enregistre_catalogue(dossier.hote("vide.html"), TFormatCatalogue::html, {});
    EXPECT_EQ(
        contenu(dossier.hote("vide.html")),
        "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
        "content=\"text/html; charset=utf-8\"></head><body><table>\n</table></body></html>\n");
    // Nothing else is left in the folder.
    EXPECT_EQ(noms_du_dossier(dossier.hote()).size(), 4u);
}

// The workbook's cells as the HTML table gives them: a line of another
// shape is text; A is a number only when it is one; U+FFFE, which XML
// cannot hold, is U+FFFD; a link longer than Excel keeps is left out, the
// path still shown.
TEST(FichierCatalogue, ClasseurDesLignesDeToutesFormes) {
    TDossierTemporaire dossier;
    const std::string chemin = dossier.hote("liste.xlsx");
    const std::string long_nom(700, '\xC3');
    enregistre_catalogue(chemin, TFormatCatalogue::xlsx,
                         {"texte  libre", "01\tC\t:\\\tt\tcinq\t.mkv\t0 Ko\t" + formule,
                          "2\tC\t:\\\tt\ta\xEF\xBF\xBE\t.mkv\t0 Ko\t" + formule,
                          "3\tC\t:\\\tt\t" + long_nom + "\t.mkv\t0 Ko\t" + formule});
    const std::string feuille = membre_zip(chemin, "xl/worksheets/sheet1.xml");
    EXPECT_NE(feuille.find("<row r=\"1\" spans=\"1:8\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
              std::string::npos)
        << feuille;
    EXPECT_NE(feuille.find("<row r=\"2\" spans=\"1:8\"><c r=\"A2\" t=\"s\"><v>1</v></c>"),
              std::string::npos);
    EXPECT_NE(feuille.find("<row r=\"3\" spans=\"1:8\"><c r=\"A3\"><v>2</v></c>"),
              std::string::npos);
    EXPECT_NE(feuille.find("<hyperlinks><hyperlink ref=\"H2\" r:id=\"rId1\"/><hyperlink "
                           "ref=\"H3\" r:id=\"rId2\"/></hyperlinks>"),
              std::string::npos);
    const std::string f = "\xEF\xBF\xBD";
    const std::string textes = membre_zip(chemin, "xl/sharedStrings.xml");
    for (const std::string& texte : {std::string("<si><t>texte  libre</t></si><si><t>01</t></si>"),
                                     std::string("<si><t>C:\\t\\cinq.mkv</t></si><si><t>a") + f +
                                         "</t></si><si><t>C:\\t\\a" + f + ".mkv</t></si>"}) {
        EXPECT_NE(textes.find(texte), std::string::npos) << texte;
    }
    const std::string liens = membre_zip(chemin, "xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_NE(liens.find("Target=\"file:///t/cinq.mkv\" TargetMode=\"External\""),
              std::string::npos);
    EXPECT_NE(liens.find("Target=\"file:///t/a%EF%BF%BE.mkv\" TargetMode=\"External\""),
              std::string::npos);
}

// A name of 250 bytes, near the longest a folder takes, in each form: the
// new file beside it is named short.
TEST(FichierCatalogue, UnNomDe250OctetsSEnregistre) {
    TDossierTemporaire dossier;
    const std::vector<std::string> lignes = {"1\tC\t:\\\tt\tcinq\t.mkv\t0 Ko\t" + formule};
    for (const std::string extension : {".tsv", ".html", ".xlsx", ".ods"}) {
        const std::string chemin =
            dossier.hote(std::string(250 - extension.size(), 'n') + extension);
        SCOPED_TRACE(extension);
        ASSERT_NO_THROW(enregistre_catalogue(chemin, *format_du_fichier(chemin), lignes));
        EXPECT_FALSE(contenu(chemin).empty());
    }
    EXPECT_EQ(noms_du_dossier(dossier.hote()).size(), 4u);
    EXPECT_NE(membre_zip(dossier.hote(std::string(245, 'n') + ".xlsx"), "xl/worksheets/sheet1.xml")
                  .find("<hyperlink ref=\"H1\""),
              std::string::npos);
}

TEST(FichierCatalogue, UnNomQuiNEstPasUnFichierEstRefuse) {
    TDossierTemporaire dossier;
    std::filesystem::create_directory(dossier.hote("pris.tsv"));
    try {
        enregistre_catalogue(dossier.hote("pris.tsv"), TFormatCatalogue::texte, {"1"});
        ADD_FAILURE() << "a folder was replaced";
    } catch (const TErreurEnregistrement& erreur) {
        EXPECT_EQ(std::string(erreur.what()),
                  "Le catalogue n'a pas pu être enregistré dans « " + dossier.hote("pris.tsv") +
                      " » : ce nom est celui d'un dossier ou d'un périphérique.");
    }
    try {
        enregistre_catalogue(dossier.hote("absent/liste.xlsx"), TFormatCatalogue::xlsx, {"1"});
        ADD_FAILURE() << "written into a missing folder";
    } catch (const TErreurEnregistrement& erreur) {
        EXPECT_EQ(std::string(erreur.what()), "Le catalogue n'a pas pu être enregistré dans « " +
                                                  dossier.hote("absent/liste.xlsx") +
                                                  " » : le dossier n'existe pas.");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dossier.hote("pris.tsv")));
}

// Lines enough to fill far more than 64 KiB in each form.
std::vector<std::string> longue_liste() {
    std::vector<std::string> lignes;
    for (int i = 1; i <= 3000; ++i) {
        lignes.push_back(std::to_string(i) + "\tC\t:\\films\\\tv\tnom " + std::to_string(i * 7919) +
                         std::string(40, 'x') + "\t.mkv\t12 Mo\t" + formule);
    }
    return lignes;
}

TEST(FichierCatalogue, UnVolumePleinOuEnLectureSeuleLaisseLAncienFichier) {
    TDossierTemporaire dossier;
    std::filesystem::create_directory(dossier.hote("plein"));
    std::filesystem::create_directory(dossier.hote("lecture_seule"));
    TVolumeTmpfs plein(dossier.hote("plein"), "size=64k");
    if (!plein.monte()) {
        GTEST_SKIP() << "mounting a tmpfs needs the super-user: " << std::strerror(plein.erreur());
    }
    TVolumeTmpfs lecture_seule(dossier.hote("lecture_seule"), "size=1m");
    ASSERT_TRUE(lecture_seule.monte());
    const std::vector<std::string> lignes = longue_liste();
    for (const char* nom : {"liste.tsv", "liste.html", "liste.xlsx", "liste.ods"}) {
        ecrit(dossier.hote("plein/") + nom, "ancien catalogue");
        ecrit(dossier.hote("lecture_seule/") + nom, "ancien catalogue");
    }
    ASSERT_TRUE(lecture_seule.remonte_lecture_seule());

    for (const auto& [sous_dossier, raison] :
         {std::pair<std::string, std::string>{"plein", "le disque est plein"},
          {"lecture_seule", "le disque est en lecture seule"}}) {
        for (const char* nom : {"liste.tsv", "liste.html", "liste.xlsx", "liste.ods"}) {
            const std::string chemin = dossier.hote(sous_dossier + "/" + nom);
            SCOPED_TRACE(chemin);
            try {
                enregistre_catalogue(chemin, *format_du_fichier(chemin), lignes);
                ADD_FAILURE() << "written";
            } catch (const TErreurEnregistrement& erreur) {
                EXPECT_EQ(std::string(erreur.what()),
                          "Le catalogue n'a pas pu être enregistré dans « " + chemin +
                              " » : " + raison + ".");
            }
            EXPECT_EQ(contenu(chemin), "ancien catalogue");
        }
        // No new file is left beside the old ones.
        EXPECT_EQ(noms_du_dossier(dossier.hote(sous_dossier)).size(), 4u);
    }
}

} // namespace
