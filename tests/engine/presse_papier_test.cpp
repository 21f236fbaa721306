// The two clipboard forms of the final list: the plain text whose cells
// paste as themselves, and the HTML table with its links.
#include "engine/presse_papier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string formule = "=LIEN_HYPERTEXTE(B1&C1&D1&\"\\\"&E1&F1)";

// A numbered line of Memo2 with the given name and extension in E and F.
std::string ligne(const std::string& nom, const std::string& extension) {
    return "1\tC\t:\\tmp\\\tvideos\t" + nom + "\t" + extension + "\t0 Ko\t" + formule;
}

TEST(PressePapier, CellulesQuUnTableurNeGarderaitPasCommeTexte) {
    struct TCas {
        std::string cellule;
        std::string ecrite;
    };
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
        {"\xFF", "\xFF"},
    };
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
    const std::string td =
        "<td nowrap style=\"white-space:nowrap;mso-number-format:'\\@'\" sdnum=\"1036;0;@\">";
    EXPECT_EQ(
        html_presse_papier({"12\tC\t:\\tmp\\\tvid\xC3\xA9os\tmovie\t.mkv\t1,5 Go\t" + formule}),
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=utf-8\"></head><body><table>\n"
        "<tr>" +
            td + "12</td>" + td + "C</td>" + td + ":\\tmp\\</td>" + td + "vid\xC3\xA9os</td>" + td +
            "movie</td>" + td + ".mkv</td>" + td + "1,5&#32;Go</td>" + td +
            "<a href=\"file:///tmp/vid%C3%A9os/movie.mkv\">C:\\tmp\\vid\xC3\xA9os\\movie.mkv"
            "</a></td></tr>\n"
            "</table></body></html>\n");
}

// The cell texts of one row of the table, and the link of its last cell.
struct TRangee {
    std::vector<std::string> cellules;
    std::string lien;
};

std::vector<TRangee> rangees(const std::string& html) {
    std::vector<TRangee> resultat;
    for (auto tr = html.find("<tr>"); tr != std::string::npos; tr = html.find("<tr>", tr + 1)) {
        TRangee rangee;
        const auto fin = html.find("</tr>", tr);
        for (auto td = html.find("<td", tr); td < fin; td = html.find("<td", td + 1)) {
            const auto debut = html.find('>', td) + 1;
            std::string contenu = html.substr(debut, html.find("</td>", debut) - debut);
            if (contenu.rfind("<a href=\"", 0) == 0) {
                rangee.lien = contenu.substr(9, contenu.find('"', 9) - 9);
                contenu = contenu.substr(contenu.find('>') + 1);
                contenu.resize(contenu.size() - 4);
            }
            rangee.cellules.push_back(contenu);
        }
        resultat.push_back(rangee);
    }
    return resultat;
}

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
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0].cellules,
              (std::vector<std::string>{"1", "C", ":\\", "a&amp;b",
                                        "&lt;i&gt;&quot;x&quot;&#32;&#32;y", ".mkv", "0&#32;Ko",
                                        "C:\\a&amp;b\\&lt;i&gt;&quot;x&quot;&#32;&#32;y.mkv"}));
    EXPECT_EQ(lignes[0].lien, "file:///a%26b/%3Ci%3E%22x%22%20%20y.mkv");
    EXPECT_EQ(lignes[1].lien, "file:///t/a%5Cb%20%FF%25%23%3F");
    // A spreadsheet drops the first space of a cell: one more is written.
    EXPECT_EQ(lignes[2].cellules[0], "&#32;&#32;3");
    EXPECT_EQ(lignes[2].cellules[4], "=1+1");
}

TEST(PressePapier, HtmlDesLignesEditees) {
    const std::vector<TRangee> lignes = rangees(html_presse_papier({
        "texte libre",
        "1\tC\t:\\\tt\tcinq\t.mkv\t0 Ko",
        "",
        "1\tQ\t:\\\tt\ta\t.mkv\t0 Ko\t" + formule,
    }));
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].cellules, (std::vector<std::string>{"texte&#32;libre"}));
    EXPECT_EQ(lignes[1].cellules,
              (std::vector<std::string>{"1", "C", ":\\", "t", "cinq", ".mkv", "0&#32;Ko"}));
    EXPECT_EQ(lignes[1].lien, "");
    EXPECT_EQ(lignes[2].cellules, (std::vector<std::string>{""}));
    // A drive this machine does not have: the path, with no link.
    EXPECT_EQ(lignes[3].cellules.back(), "Q:\\t\\a.mkv");
    EXPECT_EQ(lignes[3].lien, "");
}

TEST(PressePapier, UrlDeFichier) {
    EXPECT_EQ(url_fichier("/home/ana/Vid\xC3\xA9os/a-b_c.d~e (1).mkv"),
              "file:///home/ana/Vid%C3%A9os/a-b_c.d~e%20%281%29.mkv");
    EXPECT_EQ(url_fichier("/"), "file:///");
}

} // namespace
