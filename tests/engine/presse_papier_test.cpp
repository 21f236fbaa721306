// The clipboard forms of the final list: the plain text whose cells paste
// as themselves, the HTML table with its links, and Gnumeric's range.
#include "engine/presse_papier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

// A numbered line of Memo2 with the given name and extension in E and F.
std::string ligne(const std::string& nom, const std::string& extension) {
    // Builds an eight-cell, tab-separated line: A=1, B=C, C=:\tmp\, D=videos, E=the name, F=the
    // extension, G="0 Ko" and H=the formula. Only E and F vary between calls.
    return "1\tC\t:\\tmp\\\tvideos\t" + nom + "\t" + extension + "\t0 Ko\t" + formule;
}

// Each cell placed in column E must come out either as it is or as a formula ="…" with its inner
// quotes doubled. For example, "Titre" film becomes ="""Titre"" film". Every other column passes
// through untouched, and the line ends in CRLF.
TEST(PressePapier, CellulesQuUnTableurNeGarderaitPasCommeTexte) {
    struct TCas {
        std::string cellule;
        std::string ecrite;
    };
    // Each case pairs the cell as listed with the exact text the clipboard must carry for it.
    const TCas cas[] = {
        // Numbers, dates, times, percentages, booleans, formulas.
        {"01", "=\"01\""},
        {"1E5", "=\"1E5\""},
        {"1E+5", "=\"1E+5\""},
        {"2019-05-01", "=\"2019-05-01\""},
        {"10:30", "=\"10:30\""},
        {"50%", "=\"50%\""},
        {"(1)", "=\"(1)\""},
        {"1,50", "=\"1,50\""},
        {"1 000", "=\"1 000\""},
        {"1\xC2\xA0"
         "000",
         "=\"1\xC2\xA0"
         "000\""},
        {" 1", "=\" 1\""},
        {"12-03", "=\"12-03\""},
        {"VRAI", "=\"VRAI\""},
        {"vrai", "=\"vrai\""},
        {"Faux", "=\"Faux\""},
        {"TRUE", "=\"TRUE\""},
        {"false", "=\"false\""},
        {"+33612345678", "=\"+33612345678\""},
        {"+33 film", "=\"+33 film\""},
        {"=1+1", "=\"=1+1\""},
        {"-moins", "=\"-moins\""},
        {"@home", "=\"@home\""},
        {"\"Titre\" film", "=\"\"\"Titre\"\" film\""},
        // Month names, the euro, AM and PM read as dates, money and times.
        {"5 mai", "=\"5 mai\""},
        {"mai 2019", "=\"mai 2019\""},
        {"1 janv.", "=\"1 janv.\""},
        {"5 F\xC3\x89VR.", "=\"5 F\xC3\x89VR.\""},
        {"5 août", "=\"5 août\""},
        {"10 \xE2\x82\xAC", "=\"10 \xE2\x82\xAC\""},
        {"10:30 PM", "=\"10:30 PM\""},
        {"2019-05-01T10:30", "=\"2019-05-01T10:30\""},
        {"ven. 5 mai", "=\"ven. 5 mai\""},
        {"Vendredi 5 mai 2019", "=\"Vendredi 5 mai 2019\""},
        {" =1+1", "=\" =1+1\""},
        {" +33612", "=\" +33612\""},
        // Read by Calc in German, English, Spanish, Italian, Portuguese or
        // Dutch.
        {"1. M\xC3\xA4rz", "=\"1. M\xC3\xA4rz\""},
        {"5 M\xC3\x84R 2019", "=\"5 M\xC3\x84R 2019\""},
        {"Do 5. Mai", "=\"Do 5. Mai\""},
        {"10:30 vorm.", "=\"10:30 vorm.\""},
        {"WAHR", "=\"WAHR\""},
        {"falsch", "=\"falsch\""},
        {"$5", "=\"$5\""},
        {"$1,000.50", "=\"$1,000.50\""},
        {"(-$5)", "=\"(-$5)\""},
        {"mi\xC3\xA9 5 mayo", "=\"mi\xC3\xA9 5 mayo\""},
        {"VERDADERO", "=\"VERDADERO\""},
        {"luned\xC3\xAC 5 maggio", "=\"luned\xC3\xAC 5 maggio\""},
        {"10:30 a.m.", "=\"10:30 a.m.\""},
        {"10:30 P.M.", "=\"10:30 P.M.\""},
        {"Vero", "=\"Vero\""},
        {"segunda-feira 5 maio", "=\"segunda-feira 5 maio\""},
        {"R$ 5", "=\"R$ 5\""},
        {"5 r$", "=\"5 r$\""},
        {"verdadeiro", "=\"verdadeiro\""},
        {"5-mrt-2019", "=\"5-mrt-2019\""},
        {"zo 5 mei", "=\"zo 5 mei\""},
        {"ONWAAR", "=\"ONWAAR\""},
        // Texts a spreadsheet keeps as they are.
        {"movie", "movie"},
        {"", ""},
        {"C", "C"},
        {":\\tmp\\", ":\\tmp\\"},
        {".mkv", ".mkv"},
        {"1er mai", "1er mai"},
        {"3D", "3D"},
        {"N°1", "N°1"},
        {"mai", "mai"},
        {"lundi", "lundi"},
        {"  devant", "  devant"},
        {"2 jours", "2 jours"},
        {"'quote", "'quote"},
        {"a \"b\" c", "a \"b\" c"},
        {"Été à Noël", "Été à Noël"},
        {"deux  espaces", "deux  espaces"},
        {"E", "E"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"1080p", "1080p"},
        {"S01E02", "S01E02"},
        {"Do it", "Do it"},
        {"10:30 a", "10:30 a"},
        {"5 m", "5 m"},
        {"R 5", "R 5"},
        {"$", "$"},
        {"M\xC3\xA4rz", "M\xC3\xA4rz"},
        {"5 \xC2\xA3", "5 \xC2\xA3"},
    };
    // Only column E differs from case to case, so any mismatch lies in the quoting of that one
    // cell. Streaming c.cellule names the failing case.
    for (const TCas& c : cas) {
        EXPECT_EQ(texte_presse_papier({ligne(c.cellule, ".mkv")}),
                  "1\tC\t:\\tmp\\\tvideos\t" + c.ecrite + "\t.mkv\t0 Ko\t" + formule + "\r\n")
            << c.cellule;
    }
}

TEST(PressePapier, ColonnesBaFSeulesEtLignesDeHuitColonnesSeules) {
    EXPECT_EQ(texte_presse_papier({"1\t01\t:\\01\\\t01\t01\t.5\t0 Ko\t=A1",
                                   "2\tC\t:\\\t=x\t01\t.mkv\t0 Ko", "01\t=1", "",
                                   "3\tC\t:\\\tvideos\ta\t.mkv\t10 Mo\t=B3&C3\textra"}),
              "1\t=\"01\"\t:\\01\\\t=\"01\"\t=\"01\"\t=\".5\"\t0 Ko\t=A1\r\n"
              "2\tC\t:\\\t=x\t01\t.mkv\t0 Ko\r\n"
              "01\t=1\r\n"
              "\r\n"
              "3\tC\t:\\\tvideos\ta\t.mkv\t10 Mo\t=B3&C3\textra\r\n");
}

TEST(PressePapier, HtmlDUneLigneOrdinaire) {
    // The opening tag every text cell must carry. Both mso-number-format '@' and sdnum ask a
    // spreadsheet to keep the content as text.
    const std::string td =
        "<td nowrap style=\"white-space:nowrap;mso-number-format:'\\@'\" sdnum=\"1036;0;@\">";
    EXPECT_EQ(
        html_presse_papier({"12\tC\t:\\tmp\\\tvid\xC3\xA9os\tmovie\t.mkv\t1,5 Go\t" + formule}),
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=utf-8\"></head><body><table>\n"
        "<tr><td nowrap style=\"white-space:nowrap\">12</td>" +
            td + "C</td>" + td + ":\\tmp\\</td>" + td + "vid\xC3\xA9os</td>" + td + "movie</td>" +
            td + ".mkv</td>" + td + "1,5&#32;Go</td>" + td +
            "<a href=\"file:///tmp/vid%C3%A9os/movie.mkv\">C:\\tmp\\vid\xC3\xA9os\\movie.mkv"
            "</a></td></tr>\n"
            "</table></body></html>\n");
}

// The cell texts of one row of the table, and the link of its last cell.
struct TRangee {
    // The content of each <td> in order, with a link cell reduced to its anchor text.
    std::vector<std::string> cellules;
    // The href of the row's link cell. It stays empty when no cell starts with an anchor.
    std::string lien;
};

// Loosely parses the table that html_presse_papier writes. For each <tr>, every <td that opens
// before the next </tr> gives the text between its first '>' and its </td>. This relies on no '>'
// appearing inside a cell's attributes, which holds for the tags shown above.
std::vector<TRangee> rangees(const std::string& html) {
    std::vector<TRangee> resultat;
    for (auto tr = html.find("<tr>"); tr != std::string::npos; tr = html.find("<tr>", tr + 1)) {
        TRangee rangee;
        const auto fin = html.find("</tr>", tr);
        // If a row had no </tr>, fin would be npos and the loop would take every later <td as
        // well.
        for (auto td = html.find("<td", tr); td < fin; td = html.find("<td", td + 1)) {
            const auto debut = html.find('>', td) + 1;
            std::string contenu = html.substr(debut, html.find("</td>", debut) - debut);
            if (contenu.rfind("<a href=\"", 0) == 0) {
                // 9 is the length of `<a href="`, so the href runs from there to the next quote.
                rangee.lien = contenu.substr(9, contenu.find('"', 9) - 9);
                contenu = contenu.substr(contenu.find('>') + 1);
                // Drops the closing "</a>", which is four characters, leaving only the anchor
                // text.
                contenu.resize(contenu.size() - 4);
            }
            rangee.cellules.push_back(contenu);
        }
        resultat.push_back(rangee);
    }
    return resultat;
}

// HTML escaping and link encoding are checked separately. Cells turn &, <, > and " into entities
// and spaces into &#32;, while the link percent-encodes the same characters. Row 2 shows that the
// link maps the displayed U+F05C back to a real backslash (%5C) and keeps the raw byte as %FF. It
// also encodes %, # and ?, and with an empty extension the link has none.
TEST(PressePapier, HtmlEchappeLesTextesEtEncodeLesLiens) {
    const std::vector<TRangee> lignes = rangees(html_presse_papier({
        "1\tC\t:\\\ta&b\t<i>\"x\"  y\t.mkv\t0 Ko\t" + formule,
        // A backslash of a host name, shown as U+F05C, and a byte that is no
        // UTF-8: the link names the host file, byte for byte.
        "2\tC\t:\\\tt\ta\xEF\x81\x9C"
        "b \xFF%#?\t\t0 Ko\t" +
            formule,
        " 3\tC\t:\\\tt\t=1+1\t.mkv\t0 Ko\t" + formule,
    }));
    // One TRangee per input line, since each line yields exactly one <tr>.
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0].cellules,
              (std::vector<std::string>{"1", "C", ":\\", "a&amp;b",
                                        "&lt;i&gt;&quot;x&quot;&#32;&#32;y", ".mkv", "0&#32;Ko",
                                        "C:\\a&amp;b\\&lt;i&gt;&quot;x&quot;&#32;&#32;y.mkv"}));
    EXPECT_EQ(lignes[0].lien, "file:///a%26b/%3Ci%3E%22x%22%20%20y.mkv");
    EXPECT_EQ(lignes[1].lien, "file:///t/a%5Cb%20%FF%25%23%3F");
    // A spreadsheet drops the first space of a cell: one more is written.
    EXPECT_EQ(lignes[2].cellules[0], "&#32;&#32;3");
    // Unlike the plain text form, the HTML form does not wrap "=1+1" as a formula, because its
    // cell is already marked as text.
    EXPECT_EQ(lignes[2].cellules[4], "=1+1");
}

// Lines edited by hand still give one row each. Free text becomes a single cell, and an empty line
// becomes one empty cell. A line without the H formula gets no link.
TEST(PressePapier, HtmlDesLignesEditees) {
    const std::vector<TRangee> lignes = rangees(html_presse_papier({
        "texte libre",
        "1\tC\t:\\\tt\tcinq\t.mkv\t0 Ko",
        "",
        "1\tQ\t:\\\tt\ta\t.mkv\t0 Ko\t" + formule,
    }));
    // Four rows, one per line, the empty one included.
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].cellules, (std::vector<std::string>{"texte&#32;libre"}));
    EXPECT_EQ(lignes[1].cellules,
              (std::vector<std::string>{"1", "C", ":\\", "t", "cinq", ".mkv", "0&#32;Ko"}));
    // The seven-column line has no formula cell, so no link is built for it.
    EXPECT_EQ(lignes[1].lien, "");
    EXPECT_EQ(lignes[2].cellules, (std::vector<std::string>{""}));
    // A drive this machine does not have: the path, with no link.
    EXPECT_EQ(lignes[3].cellules.back(), "Q:\\t\\a.mkv");
    EXPECT_EQ(lignes[3].lien, "");
}

// url_fichier keeps -, _, ., ~ and slashes as they are. It percent-encodes the space, the
// parentheses and each byte of a non-ASCII character. The bare root still gives the three slashes.
TEST(PressePapier, UrlDeFichier) {
    EXPECT_EQ(url_fichier("/home/ana/Vid\xC3\xA9os/a-b_c.d~e (1).mkv"),
              "file:///home/ana/Vid%C3%A9os/a-b_c.d~e%20%281%29.mkv");
    EXPECT_EQ(url_fichier("/"), "file:///");
}

// Column A keeps the bare nowrap style only when it is a plain line number. The tag test here is
// true only when the text format follows nowrap, and 0, a leading zero, letters, a sign, an empty
// cell and a leading space all must fail it.
TEST(PressePapier, HtmlNumeroDeLigneNombreSeulementSIlEnEstUn) {
    // Column A edited into something else than a line number stays text.
    for (const std::string a : {"0", "01", "1a", "-1", "", " 1"}) {
        const std::string html = html_presse_papier({a + "\tC\t:\\\tt\ta\t.mkv\t0 Ko\t" + formule});
        EXPECT_NE(html.find("<tr><td nowrap style=\"white-space:nowrap;mso-number-format:"),
                  std::string::npos)
            << a;
    }
}

// TCheminsReels maps a line, exactly as the run wrote it, to its real host path. A lookup hit
// links to the real bytes, so TAB becomes %09, while the cell still shows U+FFFD. The copy with a
// trailing space misses the map, so its link is built from its cells and encodes the three bytes
// of U+FFFD.
TEST(PressePapier, HtmlLienVersLeCheminReel) {
    // A name holding a TAB, shown as U+FFFD: the line as the run wrote it
    // links to the real file; the same text edited links to its cells.
    const std::string ligne_ecrite = "1\tC\t:\\\tt\ta\xEF\xBF\xBD"
                                     "b\t.mkv\t0 Ko\t" +
                                     formule;
    const TCheminsReels chemins = {{ligne_ecrite, "C:\\t\\a\tb.mkv"}};
    const std::vector<TRangee> lignes =
        rangees(html_presse_papier({ligne_ecrite, ligne_ecrite + " "}, chemins));
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0].lien, "file:///t/a%09b.mkv");
    EXPECT_EQ(lignes[0].cellules.back(), "C:\\t\\a\xEF\xBF\xBD"
                                         "b.mkv");
    EXPECT_EQ(lignes[1].lien, "file:///t/a%EF%BF%BDb.mkv");
}

// In the Gnumeric range, Cols and Rows give the bounding box, and the link sits in a StyleRegion
// on column 7 of row 0. The number in A is typed 40 and the other cells are typed 60. The empty
// extension in column 5 produces no cell, so the link target and the H text have no extension. The
// H cell holds the path rather than the formula.
TEST(PressePapier, GnumericDUneLigneOrdinaire) {
    EXPECT_EQ(
        gnumeric_presse_papier({"12\tC\t:\\tmp\\\tvid\xC3\xA9os\tmovie\t\t1,5 Go\t" + formule}),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" "
        "xmlns=\"http://www.gnumeric.org/v10.dtd\" Cols=\"8\" Rows=\"1\" BaseCol=\"0\" "
        "BaseRow=\"0\">\n"
        "<gnm:Styles>\n"
        "<gnm:StyleRegion startCol=\"7\" startRow=\"0\" endCol=\"7\" endRow=\"0\"><gnm:Style>"
        "<gnm:HyperLink type=\"GnmHLinkURL\" target=\"file:///tmp/vid%C3%A9os/movie\"/>"
        "</gnm:Style></gnm:StyleRegion>\n"
        "</gnm:Styles>\n"
        "<gnm:Cells>\n"
        "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">12</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"1\" ValueType=\"60\">C</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"2\" ValueType=\"60\">:\\tmp\\</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"3\" ValueType=\"60\">vid\xC3\xA9os</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"4\" ValueType=\"60\">movie</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"6\" ValueType=\"60\">1,5 Go</gnm:Cell>\n"
        "<gnm:Cell Row=\"0\" Col=\"7\" ValueType=\"60\">C:\\tmp\\vid\xC3\xA9os\\movie</gnm:Cell>\n"
        "</gnm:Cells>\n"
        "</gnm:ClipboardRange>\n");
}

// The cells of a Gnumeric form: "row,column type text" each.
std::vector<std::string> cellules_gnumeric(const std::string& xml) {
    // One "row,column type text" string per <gnm:Cell, in document order.
    std::vector<std::string> resultat;
    const std::string debut = "<gnm:Cell Row=\"";
    // Relies on the attribute order Row, Col, ValueType, which is how gnumeric_presse_papier
    // writes every cell above.
    for (auto i = xml.find(debut); i != std::string::npos; i = xml.find(debut, i + 1)) {
        const auto rangee = i + debut.size();
        // 5 is the length of `Col="`.
        const auto colonne = xml.find("Col=\"", rangee) + 5;
        // 11 is the length of `ValueType="`. The type is read as exactly two characters, such as
        // 40 or 60.
        const auto type = xml.find("ValueType=\"", colonne) + 11;
        const auto texte = xml.find('>', type) + 1;
        resultat.push_back(xml.substr(rangee, xml.find('"', rangee) - rangee) + "," +
                           xml.substr(colonne, xml.find('"', colonne) - colonne) + " " +
                           xml.substr(type, 2) + " " +
                           xml.substr(texte, xml.find("</gnm:Cell>", texte) - texte));
    }
    return resultat;
}

// XML escapes &, <, > and " but keeps spaces literal, unlike the HTML form. Characters that XML
// cannot hold become U+FFFD in the cell, while the hyperlink target keeps every raw byte
// percent-encoded.
TEST(PressePapier, GnumericEchappeCeQueXmlNePeutPorter) {
    const std::string xml = gnumeric_presse_papier({
        "1\tC\t:\\\ta&b\t<i>\"x\"  y\t.mkv\t0 Ko\t" + formule,
        // Bytes that are no UTF-8 (a lone byte, a cut sequence, an encoded
        // surrogate, an overlong form): one U+FFFD for each byte, as the
        // list shows them; U+FFFE and control characters, which XML cannot
        // hold: U+FFFD; DEL stays. The link keeps the raw bytes.
        "2\tC\t:\\\tt\t\xFF\xE2\x82|\xED\xA0\x80|\xC0\xAF|\xEF\xBF\xBE|\x01\x1F\x7F\t\t0 Ko\t" +
            formule,
    });
    const std::string f = "\xEF\xBF\xBD";
    const std::vector<std::string> cellules = cellules_gnumeric(xml);
    // Row 0 has 8 cells, and row 1 has 7 because its empty extension has no cell: 15 in all.
    ASSERT_EQ(cellules.size(), 15u);
    EXPECT_EQ(cellules[4], "0,4 60 &lt;i&gt;&quot;x&quot;  y");
    EXPECT_EQ(cellules[3], "0,3 60 a&amp;b");
    // Row 1's cells start at index 8, so column 4 is index 12. Following the list comment above,
    // the groups between bars give 3, 3, 2, 1 and 2 replacement characters, then DEL stays.
    EXPECT_EQ(cellules[12], "1,4 60 " + f + f + f + "|" + f + f + f + "|" + f + f + "|" + f + "|" +
                                f + f + "\x7F");
    // The empty extension has no cell.
    EXPECT_EQ(cellules[13], "1,6 60 0 Ko");
    // The link for row 0 encodes the same characters as the HTML form did.
    EXPECT_NE(xml.find("target=\"file:///a%26b/%3Ci%3E%22x%22%20%20y.mkv\""), std::string::npos);
    EXPECT_NE(
        xml.find("target=\"file:///t/%FF%E2%82%7C%ED%A0%80%7C%C0%AF%7C%EF%BF%BE%7C%01%1F%7F\""),
        std::string::npos);
}

// In the edited lines, column A with a leading zero ("01") is typed as text, and the cells past H
// ("extra", "plus") are kept. Cols widens to 9 to hold them. The empty line, row 2, produces no
// cell at all.
TEST(PressePapier, GnumericDesLignesEditees) {
    const std::string ligne_ecrite = "3\tC\t:\\\tt\ta\xEF\xBF\xBD"
                                     "b\t.mkv\t0 Ko\t" +
                                     formule;
    const std::string xml =
        gnumeric_presse_papier({"texte  libre", "01\tC\t:\\\tt\tcinq\t.mkv\t0 Ko\textra\tplus", "",
                                "1\tQ\t:\\\tt\ta\t.mkv\t0 Ko\t" + formule, ligne_ecrite},
                               {{ligne_ecrite, "C:\\t\\a\nb.mkv"}});
    // Row 3's H cell is the built path "Q:\t\a.mkv" with no link. Row 4 shows the displayed name,
    // while its link uses the real path.
    EXPECT_EQ(cellules_gnumeric(xml), (std::vector<std::string>{"0,0 60 texte  libre",
                                                                "1,0 60 01",
                                                                "1,1 60 C",
                                                                "1,2 60 :\\",
                                                                "1,3 60 t",
                                                                "1,4 60 cinq",
                                                                "1,5 60 .mkv",
                                                                "1,6 60 0 Ko",
                                                                "1,7 60 extra",
                                                                "1,8 60 plus",
                                                                "3,0 40 1",
                                                                "3,1 60 Q",
                                                                "3,2 60 :\\",
                                                                "3,3 60 t",
                                                                "3,4 60 a",
                                                                "3,5 60 .mkv",
                                                                "3,6 60 0 Ko",
                                                                "3,7 60 Q:\\t\\a.mkv",
                                                                "4,0 40 3",
                                                                "4,1 60 C",
                                                                "4,2 60 :\\",
                                                                "4,3 60 t",
                                                                "4,4 60 a\xEF\xBF\xBD"
                                                                "b",
                                                                "4,5 60 .mkv",
                                                                "4,6 60 0 Ko",
                                                                "4,7 60 C:\\t\\a\xEF\xBF\xBD"
                                                                "b.mkv"}));
    // Nine columns at most, five rows; a drive this machine does not have
    // gets no link, the line the run wrote links to its real file.
    EXPECT_NE(xml.find(" Cols=\"9\" Rows=\"5\" "), std::string::npos);
    // Row 3's drive gives no link, so no StyleRegion starts on that row.
    EXPECT_EQ(xml.find("startRow=\"3\""), std::string::npos);
    // The real path holds a newline, so the target encodes it as %0A.
    EXPECT_NE(xml.find("<gnm:StyleRegion startCol=\"7\" startRow=\"4\" endCol=\"7\" endRow=\"4\">"
                       "<gnm:Style><gnm:HyperLink type=\"GnmHLinkURL\" "
                       "target=\"file:///t/a%0Ab.mkv\"/>"),
              std::string::npos);
}

} // namespace

namespace {

// A DEL and a cut UTF-8 sequence: the list shows U+007F, and one U+FFFD for
// each byte of the cut sequence; every form gives that text.
TEST(PressePapier, ChaqueFormeDonneLeTexteDeLaListe) {
    // Three bytes that stand for one replacement character, used to count the expected
    // replacements.
    const std::string f = "\xEF\xBF\xBD";
    // A DEL byte, a cut sequence and a free-text line ending in a lone byte.
    const std::vector<std::string> lignes = {
        "1\tC\t:\\\tt\tdel\x7Fx\t.mkv\t0 Ko\t" + formule,
        "2\tC\t:\\\tt\ttrunc\xE2\x82\t.mkv\t0 Ko\t" + formule,
        "libre \xFF",
    };
    // The plain text keeps DEL and gives two replacements for the cut two-byte sequence and one
    // for the lone byte. The free line also stays unquoted and ends in CRLF.
    EXPECT_EQ(texte_presse_papier(lignes),
              "1\tC\t:\\\tt\tdel\x7Fx\t.mkv\t0 Ko\t" + formule + "\r\n2\tC\t:\\\tt\ttrunc" + f + f +
                  "\t.mkv\t0 Ko\t" + formule + "\r\nlibre " + f + "\r\n");

    const std::string html = html_presse_papier(lignes);
    // HTML cells show the same text as the plain form. The free line's space becomes &#32; as
    // usual.
    EXPECT_NE(html.find("sdnum=\"1036;0;@\">del\x7Fx</td>"), std::string::npos);
    EXPECT_NE(html.find("sdnum=\"1036;0;@\">trunc" + f + f + "</td>"), std::string::npos);
    EXPECT_NE(html.find("sdnum=\"1036;0;@\">libre&#32;" + f + "</td></tr>"), std::string::npos);
    // The links keep the file's own bytes.
    EXPECT_NE(html.find("<a href=\"file:///t/trunc%E2%82.mkv\">C:\\t\\trunc" + f + f + ".mkv</a>"),
              std::string::npos);
    EXPECT_NE(html.find("<a href=\"file:///t/del%7Fx.mkv\">C:\\t\\del\x7Fx.mkv</a>"),
              std::string::npos);

    // Eight cells each for the two numbered lines, plus the single cell of the free line, make 17.
    const std::vector<std::string> gnumeric = cellules_gnumeric(gnumeric_presse_papier(lignes));
    ASSERT_EQ(gnumeric.size(), 17u);
    EXPECT_EQ(gnumeric[4], "0,4 60 del\x7Fx");
    // Index 7 is row 0's H cell: the path built from its cells, DEL included.
    EXPECT_EQ(gnumeric[7], "0,7 60 C:\\t\\del\x7Fx.mkv");
    // Row 1 starts at index 8, so index 12 is column 4.
    EXPECT_EQ(gnumeric[12], "1,4 60 trunc" + f + f);
    EXPECT_EQ(gnumeric[15], "1,7 60 C:\\t\\trunc" + f + f + ".mkv");
    // The free line becomes one text cell at row 2, column 0.
    EXPECT_EQ(gnumeric[16], "2,0 60 libre " + f);
}

} // namespace
