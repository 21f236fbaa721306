// The final list kept as a file: the forms a name asks for, their bytes, and
// failures (a read-only volume, a full one) that leave the previous file.
#include "../platform/contenu_fichiers.h"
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

// The formula every catalogue line carries in its last column; the files replace it with a link
// built from the other columns, as the expected anchors and hyperlinks below show, so its text
// never appears in a saved cell.
const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

// The form follows only the last extension of the final name, whatever its case; an unknown
// extension such as .csv, or none, gives nullopt, and a dot in a folder name such as "/t.xlsx/"
// does not count.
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

// The eight titles of the HTML file; the workbooks below add a ninth, Octets, for column I.
const std::string titres_html = "<tr><th>N°</th><th>Lecteur</th><th>Chemin</th><th>Dossier</th>"
                                "<th>Nom</th><th>Extension</th><th>Taille</th><th>Lien</th></tr>\n";

// The text is the clipboard's; the page is its table with a header row, the
// cells Gnumeric would read as something else given its hidden mark.
TEST(FichierCatalogue, TexteDuPressePapierEtPageAvecSesTitres) {
    TDossierTemporaire dossier;
    // Cells chosen to test the text guard: a name with a leading zero, a name whose multibyte
    // character is cut short, one starting with a quote, one that reads as an error value, and a
    // line of another shape beginning with "=" and with a cell that starts with spaces.
    const std::vector<std::string> lignes = {
        "1\tC\t:\\t\\\tv\t007\t.mkv\t0 Ko\t" + formule,
        "2\tC\t:\\t\\\tv\ttrunc\xE2\x82\t.avi\t1 Ko\t" + formule,
        "3\tC\t:\\t\\\tv\t'quote\t.mkv\t0 Ko\t" + formule,
        "4\tC\t:\\t\\\tv\t#N/A\t.mkv\t0 Ko\t" + formule,
        "=1+1\t  'x",
    };
    const std::string f = "\xEF\xBF\xBD";
    enregistre_catalogue(dossier.hote("liste.tsv"), TFormatCatalogue::texte, lignes);
    // The text file ends each line with CRLF and wraps only "007" as ="007" so a spreadsheet keeps
    // its zeros; 'quote, #N/A and =1+1 pass through unchanged.
    EXPECT_EQ(contenu(dossier.hote("liste.tsv")),
              "1\tC\t:\\t\\\tv\t=\"007\"\t.mkv\t0 Ko\t" + formule + "\r\n2\tC\t:\\t\\\tv\ttrunc" +
                  f + f + "\t.avi\t1 Ko\t" + formule + "\r\n3\tC\t:\\t\\\tv\t'quote\t.mkv\t0 Ko\t" +
                  formule + "\r\n4\tC\t:\\t\\\tv\t#N/A\t.mkv\t0 Ko\t" + formule +
                  "\r\n=1+1\t  'x\r\n");

    enregistre_catalogue(dossier.hote("liste.html"), TFormatCatalogue::html, lignes,
                         {{lignes[1], "C:\\t\\v\\trunc\xE2\x82\x0A.avi"}});
    const std::string html = contenu(dossier.hote("liste.html"));
    // rfind with a start of 0 can only match at position 0, so this checks that the page begins
    // with the doctype, the UTF-8 meta, the header row and the first cell.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=utf-8\"></head><body><table>\n" +
                             titres_html + "<tr><td nowrap style=\"white-space:nowrap\">1</td>",
                         0),
              0u);
    // `texte` is the style that tells spreadsheet readers to keep a cell as text; `marque` is the
    // hidden apostrophe added only before cells they would otherwise convert: the leading zero,
    // the leading quote, the error value, the formula and the leading spaces, written as &#32; so
    // they survive.
    const std::string texte = "<td nowrap style=\"white-space:nowrap;mso-number-format:'\\@'\" "
                              "sdnum=\"1036;0;@\">";
    const std::string marque = "<noscript hidden>'</noscript>";
    for (const std::string& cellule :
         {texte + marque + "007</td>", texte + marque + "'quote</td>", texte + marque + "#N/A</td>",
          "<tr>" + texte + marque + "=1+1</td>" + texte + marque + "&#32;&#32;&#32;'x</td></tr>",
          // Ordinary texts as the clipboard has them.
          texte + "trunc" + f + f + "</td>", texte + "0&#32;Ko</td>", texte + ".mkv</td>",
          texte + "<a href=\"file:///t/v/007.mkv\">C:\\t\\v\\007.mkv</a></td></tr>\n",
          texte + "<a href=\"file:///t/v/trunc%E2%82%0A.avi\">C:\\t\\v\\trunc" + f + f +
              ".avi</a></td></tr>\n"}) {
        // Each expected cell is looked up on its own, so the order of the other cells in the row
        // is not checked here.
        EXPECT_NE(html.find(cellule), std::string::npos) << cellule;
    }
    // 23 is the length of "</table></body></html>" plus its newline: 8 + 7 + 7 + 1.
    EXPECT_EQ(html.substr(html.size() - 23), "</table></body></html>\n");
    // The clipboard's table has neither.
    const std::string presse_papier = html_presse_papier(lignes);
    // The clipboard's HTML is built from the same lines but has no header row and no hidden marks.
    EXPECT_EQ(presse_papier.find("<th>"), std::string::npos);
    EXPECT_EQ(presse_papier.find("noscript"), std::string::npos);

    // An empty list: an empty text, a table of the header row.
    ecrit(dossier.hote("vide.tsv"), "ancien");
    // An empty list still replaces an existing file: "ancien" becomes zero bytes rather than being
    // left in place.
    enregistre_catalogue(dossier.hote("vide.tsv"), TFormatCatalogue::texte, {});
    EXPECT_EQ(contenu(dossier.hote("vide.tsv")), "");
    enregistre_catalogue(dossier.hote("vide.html"), TFormatCatalogue::html, {});
    // The empty page keeps its header row, so it differs from the empty text file.
    EXPECT_EQ(contenu(dossier.hote("vide.html")),
              "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
              "content=\"text/html; charset=utf-8\"></head><body><table>\n" +
                  titres_html + "</table></body></html>\n");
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
    // 700 copies of one lead byte, each invalid on its own, make a name whose link is too long to
    // keep; this line is row 5, which is why only H3 and H4 get hyperlinks below.
    const std::string long_nom(700, '\xC3');
    enregistre_catalogue(chemin, TFormatCatalogue::xlsx,
                         {"texte  libre", "01\tC\t:\\\tt\tcinq\t.mkv\t0 Ko\t" + formule,
                          "2\tC\t:\\\tt\ta\xEF\xBF\xBE\t.mkv\t0 Ko\t" + formule,
                          "3\tC\t:\\\tt\t" + long_nom + "\t.mkv\t0 Ko\t" + formule});
    // membre_zip reads one member of the saved archive so its XML can be searched as a string.
    const std::string feuille = membre_zip(chemin, "xl/worksheets/sheet1.xml");
    // Below the header row (its nine titles the first shared strings).
    EXPECT_NE(feuille.find("<row r=\"2\" spans=\"1:9\"><c r=\"A2\" t=\"s\"><v>9</v></c></row>"),
              std::string::npos)
        << feuille;
    // Shared strings 0 to 8 are the titles, so "texte  libre" is 9 and "01" is 10; "01" stays text
    // because the number it would become would lose its zero, while A4's "2" is stored as the
    // number 2.
    EXPECT_NE(feuille.find("<row r=\"3\" spans=\"1:9\"><c r=\"A3\" t=\"s\"><v>10</v></c>"),
              std::string::npos);
    EXPECT_NE(feuille.find("<row r=\"4\" spans=\"1:9\"><c r=\"A4\"><v>2</v></c>"),
              std::string::npos);
    // The line of another shape (row 2) gets no link, and the long name (row 5) gets none either;
    // its path is still written as text.
    EXPECT_NE(feuille.find("<hyperlinks><hyperlink ref=\"H3\" r:id=\"rId1\"/><hyperlink "
                           "ref=\"H4\" r:id=\"rId2\"/></hyperlinks>"),
              std::string::npos);
    // No bytes given: no column I.
    EXPECT_EQ(feuille.find("<c r=\"I3\""), std::string::npos);
    const std::string f = "\xEF\xBF\xBD";
    const std::string textes = membre_zip(chemin, "xl/sharedStrings.xml");
    // The link column is stored as the displayed path, with the U+FFFE character replaced in both
    // the name and the path.
    for (const std::string& texte : {std::string("<si><t>texte  libre</t></si><si><t>01</t></si>"),
                                     std::string("<si><t>C:\\t\\cinq.mkv</t></si><si><t>a") + f +
                                         "</t></si><si><t>C:\\t\\a" + f + ".mkv</t></si>"}) {
        EXPECT_NE(textes.find(texte), std::string::npos) << texte;
    }
    const std::string liens = membre_zip(chemin, "xl/worksheets/_rels/sheet1.xml.rels");
    // Link targets are file URLs built from the path after the drive letter; the raw bytes of
    // U+FFFE are percent-encoded in the target, not replaced.
    EXPECT_NE(liens.find("Target=\"file:///t/cinq.mkv\" TargetMode=\"External\""),
              std::string::npos);
    EXPECT_NE(liens.find("Target=\"file:///t/a%EF%BF%BE.mkv\" TargetMode=\"External\""),
              std::string::npos);
}

// What a reader gets beside the list: the header row, frozen, a filter over
// A to I, widths, and column I the bytes of the lines that still say them.
TEST(FichierCatalogue, ClasseursAvecTitresOctetsEtLargeurs) {
    TDossierTemporaire dossier;
    const std::vector<std::string> lignes = {
        "1\tC\t:\\\tt\tfilm\t.mkv\t26 Mo\t" + formule,
        "2\tC\t:\\\tt\tpetit\t.mkv\t1 Ko\t" + formule,
        "3\tC\t:\\\tt\tdossier\t\t0 Ko\t" + formule,
        "4\tC\t:\\\tt\tretouche\t.mkv\t5 Mo\t" + formule,
        "texte libre",
    };
    // Bytes are given per line by index; the fourth, 26214400, no longer agrees with that line's
    // "5 Mo", so row 5 gets no bytes in column I, while 1023 with "1 Ko" and 0 with "0 Ko" are
    // kept.
    const TOctetsLignes octets = {26214400, 1023, 0, 26214400};
    const std::string xlsx = dossier.hote("liste.xlsx");
    const std::string ods = dossier.hote("liste.ods");
    enregistre_catalogue(xlsx, TFormatCatalogue::xlsx, lignes, {}, octets);
    enregistre_catalogue(ods, TFormatCatalogue::ods, lignes, {}, octets);

    const std::string feuille = membre_zip(xlsx, "xl/worksheets/sheet1.xml");
    for (const std::string& attendu : {
             // The header row is frozen by a pane split below row 1, and the filter covers A1 to
             // I6: the header plus the five lines.
             std::string("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                         "state=\"frozen\"/>"),
             std::string("<autoFilter ref=\"A1:I6\"/>"),
             // The header, bold, its titles the first shared strings.
             std::string("<row r=\"1\" spans=\"1:9\"><c r=\"A1\" s=\"2\" t=\"s\"><v>0</v></c>"),
             std::string("<c r=\"I1\" s=\"2\" t=\"s\"><v>8</v></c></row>"),
             std::string("<c r=\"A2\"><v>1</v></c>"),
             std::string("<c r=\"I2\" s=\"1\"><v>26214400</v></c></row>"),
             std::string("<c r=\"I3\" s=\"1\"><v>1023</v></c></row>"),
             std::string("<c r=\"I4\" s=\"1\"><v>0</v></c></row>"),
             std::string("<hyperlink ref=\"H5\""),
             // Widths: the longest text and a margin, at least the title's
             // with its button (A: "texte libre", E: "retouche", H:
             // C:\t\retouche.mkv, I: 26 214 400).
             std::string("<cols><col min=\"1\" max=\"1\" width=\"13.7109375\" customWidth=\"1\"/>"
                         "<col min=\"2\" max=\"2\" width=\"12.7109375\" customWidth=\"1\"/>"),
             std::string("<col min=\"5\" max=\"5\" width=\"10.7109375\" customWidth=\"1\"/>"),
             std::string("<col min=\"8\" max=\"8\" width=\"19.7109375\" customWidth=\"1\"/>"),
             std::string("<col min=\"9\" max=\"9\" width=\"12.7109375\" style=\"1\" "
                         "customWidth=\"1\"/></cols>"),
         }) {
        EXPECT_NE(feuille.find(attendu), std::string::npos) << attendu << "\n" << feuille;
    }
    // An edited size and a line of another shape: no bytes.
    EXPECT_EQ(feuille.find("<c r=\"I5\""), std::string::npos);
    EXPECT_EQ(feuille.find("<c r=\"I6\""), std::string::npos);
    const std::string textes = membre_zip(xlsx, "xl/sharedStrings.xml");
    EXPECT_NE(textes.find("<si><t>N°</t></si><si><t>Lecteur</t></si><si><t>Chemin</t></si><si>"
                          "<t>Dossier</t></si><si><t>Nom</t></si><si><t>Extension</t></si><si>"
                          "<t>Taille</t></si><si><t>Lien</t></si><si><t>Octets</t></si>"),
              std::string::npos)
        << textes;
    const std::string styles = membre_zip(xlsx, "xl/styles.xml");
    EXPECT_NE(styles.find("<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                          "xfId=\"0\" applyNumberFormat=\"1\"/>"),
              std::string::npos)
        << styles;

    const std::string contenu_ods = membre_zip(ods, "content.xml");
    // The prefix of each ODS byte cell: a float value with the grouped-number style, so the value
    // attribute holds the plain digits.
    const std::string octets_ods = "<table:table-cell table:style-name=\"ce2\" "
                                   "office:value-type=\"float\" office:value=\"";
    // The ODS file repeats the workbook's layout in its own terms: a grouped number style, column
    // widths in millimetres, a header row, byte cells, the free line kept as a string with its
    // space as text:s, and a database range that shows filter buttons over A1 to I6.
    for (const std::string& attendu : {
             std::string("<number:number-style style:name=\"N1\"><number:number "
                         "number:decimal-places=\"0\" number:min-integer-digits=\"1\" "
                         "number:grouping=\"true\"/></number:number-style>"),
             std::string("<style:style style:name=\"co1\" style:family=\"table-column\">"
                         "<style:table-column-properties style:column-width=\"26mm\"/>"),
             std::string("<style:style style:name=\"co5\" style:family=\"table-column\">"
                         "<style:table-column-properties style:column-width=\"20mm\"/>"),
             std::string("<table:table-column table:style-name=\"co9\"/>\n<table:table-row>"
                         "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\">"
                         "<text:p>N°</text:p></table:table-cell>"),
             std::string("<text:p>Octets</text:p></table:table-cell></table:table-row>\n"),
             octets_ods + "26214400\"><text:p>26214400</text:p></table:table-cell>"
                          "</table:table-row>\n<table:table-row><table:table-cell "
                          "office:value-type=\"float\" office:value=\"2\">",
             octets_ods + "1023\">",
             octets_ods + "0\">",
             std::string("C:\\t\\retouche.mkv</text:a></text:p></table:table-cell>"
                         "</table:table-row>\n<table:table-row><table:table-cell "
                         "office:value-type=\"string\"><text:p>texte<text:s/>libre</text:p>"
                         "</table:table-cell></table:table-row>\n</table:table>"),
             std::string("<table:database-ranges><table:database-range "
                         "table:name=\"__Anonymous_Sheet_DB__0\" "
                         "table:target-range-address=\"Catalogue.A1:Catalogue.I6\" "
                         "table:display-filter-buttons=\"true\"/></table:database-ranges>"),
         }) {
        EXPECT_NE(contenu_ods.find(attendu), std::string::npos) << attendu << "\n" << contenu_ods;
    }
    const std::string vue = membre_zip(ods, "settings.xml");
    // In settings.xml, split mode 2 with a vertical position of 1 freezes the header row, matching
    // the workbook's pane.
    EXPECT_NE(vue.find("<config:config-item config:name=\"VerticalSplitMode\" "
                       "config:type=\"short\">2</config:config-item><config:config-item "
                       "config:name=\"HorizontalSplitPosition\" config:type=\"int\">0"
                       "</config:config-item><config:config-item "
                       "config:name=\"VerticalSplitPosition\" config:type=\"int\">1"),
              std::string::npos)
        << vue;
    // settings.xml must also be listed in the manifest for readers to use it.
    EXPECT_NE(membre_zip(ods, "META-INF/manifest.xml").find("manifest:full-path=\"settings.xml\""),
              std::string::npos);
}

// A name of 250 bytes, near the longest a folder takes, in each form: the
// new file beside it is named short.
TEST(FichierCatalogue, UnNomDe250OctetsSEnregistre) {
    TDossierTemporaire dossier;
    const std::vector<std::string> lignes = {"1\tC\t:\\\tt\tcinq\t.mkv\t0 Ko\t" + formule};
    for (const std::string extension : {".tsv", ".html", ".xlsx", ".ods"}) {
        // The extension is counted within the 250 bytes, so every name is exactly 250 bytes long;
        // the file written beside it before the replacement must use a shorter name, or it could
        // not be created.
        const std::string chemin =
            dossier.hote(std::string(250 - extension.size(), 'n') + extension);
        SCOPED_TRACE(extension);
        // format_du_fichier is dereferenced without a check because all four extensions are known
        // forms.
        ASSERT_NO_THROW(enregistre_catalogue(chemin, *format_du_fichier(chemin), lignes));
        EXPECT_FALSE(contenu(chemin).empty());
    }
    // Four files, one per form: no file written beside a target is left behind.
    EXPECT_EQ(noms_du_dossier(dossier.hote()).size(), 4u);
    // 245 n's plus ".xlsx" is the 250-byte workbook; its single line still gets its link in H2.
    EXPECT_NE(membre_zip(dossier.hote(std::string(245, 'n') + ".xlsx"), "xl/worksheets/sheet1.xml")
                  .find("<hyperlink ref=\"H2\""),
              std::string::npos);
}

TEST(FichierCatalogue, UnNomQuiNEstPasUnFichierEstRefuse) {
    TDossierTemporaire dossier;
    // A folder named like a catalogue must be refused with its own message and must still be a
    // folder afterwards.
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
        // A missing parent folder gives a different reason in the message from the one given for a
        // name taken by a folder.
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
    // 3000 lines of some ninety bytes each exceed the 64 KiB volume in every form; the varying
    // number keeps the names distinct.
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
    // The full volume is a 64 KiB tmpfs; mounting it needs the super-user, so without that the
    // test is skipped rather than failed.
    TVolumeTmpfs plein(dossier.hote("plein"), "size=64k");
    if (!plein.monte()) {
        GTEST_SKIP() << "mounting a tmpfs needs the super-user: " << std::strerror(plein.erreur());
    }
    TVolumeTmpfs lecture_seule(dossier.hote("lecture_seule"), "size=1m");
    ASSERT_TRUE(lecture_seule.monte());
    const std::vector<std::string> lignes = longue_liste();
    for (const char* nom : {"liste.tsv", "liste.html", "liste.xlsx", "liste.ods"}) {
        // The old files are written while both volumes can still be written to; the second volume
        // is remounted read-only only afterwards.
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
                // Each failure must raise TErreurEnregistrement whose message names the path and
                // the reason, full disk or read-only disk.
                enregistre_catalogue(chemin, *format_du_fichier(chemin), lignes);
                ADD_FAILURE() << "written";
            } catch (const TErreurEnregistrement& erreur) {
                EXPECT_EQ(std::string(erreur.what()),
                          "Le catalogue n'a pas pu être enregistré dans « " + chemin +
                              " » : " + raison + ".");
            }
            // After the failure the old content is still there, so the new file is never written
            // over the old one in place.
            EXPECT_EQ(contenu(chemin), "ancien catalogue");
        }
        // No new file is left beside the old ones.
        EXPECT_EQ(noms_du_dossier(dossier.hote(sous_dossier)).size(), 4u);
    }
}

} // namespace
