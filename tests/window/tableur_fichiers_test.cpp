// The catalogue kept as a file with Ctrl+S, read back by the real
// LibreOffice Calc and the real Gnumeric (headless conversions): every cell
// of the tricky names exact, column A numbers, the links of column H naming
// the files; and the file Ctrl+S writes is the routine's.
#include "outils_fenetre.h"
#include "tableur.h"

#include "engine/fichier_catalogue.h"
#include "platform/texte/locale.h"
#include "window/controles/TMemo.h"
#include "window/controles/TRadioGroup.h"
#include "window/enregistre_catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string contenu(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

// A member of a zip container, through unzip.
std::string membre_zip(const std::string& zip, const char* membre) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", QString::fromStdString(zip), membre});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    return unzip.readAllStandardOutput().toStdString();
}

// Ctrl+S in the window, the dialog answered with `chemin`; gives the folder
// the dialog would have opened in.
std::string enregistre_par_ctrl_s(TForm1& fenetre, const std::string& chemin) {
    std::string dossier_propose;
    choix_fichier_catalogue_remplace = [&](QWidget*, const std::string& dossier) {
        dossier_propose = dossier;
        return std::optional<std::string>(chemin);
    };
    // A box closed gives the window its activation back later: Ctrl+S is a
    // shortcut of the active window.
    fenetre.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    QTest::keyClick(fenetre.Memo2, Qt::Key_S, Qt::ControlModifier);
    choix_fichier_catalogue_remplace = nullptr;
    return dossier_propose;
}

// The titles of the header row of the workbooks; the page has A to H.
const std::vector<std::string> titres = {"N°",        "Lecteur", "Chemin", "Dossier", "Nom",
                                         "Extension", "Taille",  "Lien",   "Octets"};

// Bytes of the files of the tree: "grand" 1 572 864 000, those of
// tailles_exactes(), every other file and the folder 0.
struct TTaille {
    TNom nom;
    std::uint64_t octets;
};
std::vector<TTaille> tailles_exactes() {
    // Texts that round ("0 Ko", "1 Ko", "123 Mo"): column I has the bytes.
    return {{{"sept.mkv", "sept", ".mkv"}, 7},
            {{"mille.avi", "mille", ".avi"}, 1023},
            {{"moyen.mkv", "moyen", ".mkv"}, 123456789}};
}

// The sum of the bytes of the whole tree.
constexpr double total_octets = 1696321819; // 1572864000 + 123456789 + 1023 + 7

TEST(TableurFichiers, ChaqueFichierSeRelitExactDansCalcEtGnumeric) {
    const std::string soffice = QStandardPaths::findExecutable("soffice").toStdString();
    ASSERT_FALSE(soffice.empty()) << "soffice not found: scripts/prepare installs LibreOffice Calc";
    const std::string ssconvert = QStandardPaths::findExecutable("ssconvert").toStdString();
    ASSERT_FALSE(ssconvert.empty()) << "ssconvert not found: scripts/prepare installs Gnumeric";
    ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable("gzip").isEmpty());

    TArbre arbre;
    std::vector<TNom> noms = plante_noms_delicats(arbre);
    for (const TTaille& taille : tailles_exactes()) {
        arbre.fichier("videos/" + taille.nom.chemin, taille.octets);
        noms.push_back(taille.nom);
    }
    const auto octets_de = [](const TNom& nom) -> std::uint64_t {
        if (nom.E == "grand")
            return 1572864000;
        for (const TTaille& taille : tailles_exactes()) {
            if (taille.nom.E == nom.E)
                return taille.octets;
        }
        return 0;
    };
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_apres_traiter(programme, arbre);
    const std::vector<std::string> lignes = fenetre->Memo2->lignes();
    ASSERT_EQ(lignes.size(), noms.size());
    fenetre->show();
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));

    TArbre travail;
    for (const char* dossier :
         {"fichiers", "fenetre", "maison", "xlsx", "html", "tsv", "ods", "xlsx/sortie",
          "html/sortie", "tsv/sortie", "ods/sortie", "gnumeric"})
        travail.dossier(dossier);
    // The routine, and Ctrl+S: the same files. (A workbook holds the time it
    // was made: its sheet and its strings are compared.)
    const std::vector<std::string> extensions = {"xlsx", "html", "tsv", "ods"};
    std::string dossier_propose;
    for (const std::string& extension : extensions) {
        const std::string routine = travail.hote("fichiers/catalogue." + extension);
        const std::string par_fenetre = travail.hote("fenetre/catalogue." + extension);
        enregistre_catalogue(routine, *format_du_fichier(routine), lignes,
                             fenetre->etat.chemins_reels_memo2, fenetre->etat.octets_memo2);
        TRepondeur repondeur;
        dossier_propose = enregistre_par_ctrl_s(*fenetre, par_fenetre);
        EXPECT_EQ(repondeur.boites().size(), 0u);
        if (extension == "xlsx") {
            for (const char* membre : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                       "xl/worksheets/_rels/sheet1.xml.rels", "xl/styles.xml"}) {
                EXPECT_EQ(membre_zip(par_fenetre, membre), membre_zip(routine, membre)) << membre;
                EXPECT_FALSE(membre_zip(routine, membre).empty()) << membre;
            }
        } else if (extension == "ods") {
            for (const char* membre : {"content.xml", "settings.xml"}) {
                EXPECT_EQ(membre_zip(par_fenetre, membre), membre_zip(routine, membre)) << membre;
                EXPECT_FALSE(membre_zip(routine, membre).empty()) << membre;
            }
            // The type comes first, stored, as OpenDocument asks.
            EXPECT_EQ(contenu(routine).substr(30, 8 + 46),
                      "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
        } else {
            EXPECT_EQ(contenu(par_fenetre), contenu(routine)) << extension;
        }
    }
    // The text is the clipboard's plain text byte for byte; the page is its
    // HTML table with a header row, and marks for Gnumeric.
    const QMimeData* presse_papier = QApplication::clipboard()->mimeData();
    ASSERT_NE(presse_papier, nullptr);
    EXPECT_EQ(contenu(travail.hote("fichiers/catalogue.tsv")),
              presse_papier->text().toUtf8().toStdString());
    const std::string html_presse_papier = presse_papier->data("text/html").toStdString();
    EXPECT_EQ(html_presse_papier.find("<th>"), std::string::npos);
    EXPECT_EQ(html_presse_papier.find("noscript"), std::string::npos);
    const std::string page = contenu(travail.hote("fichiers/catalogue.html"));
    EXPECT_NE(page.find("<table>\n<tr><th>N°</th><th>Lecteur</th><th>Chemin</th><th>Dossier</th>"
                        "<th>Nom</th><th>Extension</th><th>Taille</th><th>Lien</th></tr>\n<tr>"),
              std::string::npos);
    // The dialog opens in the folder of the last file kept, remembered
    // beside ~korvex.rep.
    EXPECT_EQ(dossier_propose, travail.hote("fenetre"));
    EXPECT_EQ(contenu(programme.hote("~korvex.catalogue")), travail.windows("fenetre") + "\r\n");

    // Calc: each file to a flat ODF sheet; Gnumeric: the workbooks and the
    // page to its own form (types and links) and every file to CSV (the
    // texts: Gnumeric's own XML writer drops a DEL that its sheet holds).
    const std::string source = travail.hote("fichiers/catalogue.");
    std::vector<std::unique_ptr<QProcess>> calc;
    calc.push_back(lance_import(soffice, travail.hote("xlsx"), source + "xlsx",
                                "Calc MS Excel 2007 XML", travail.hote("xlsx/sortie")));
    calc.push_back(lance_import(soffice, travail.hote("html"), source + "html", "HTML (StarCalc)",
                                travail.hote("html/sortie")));
    calc.push_back(lance_import(
        soffice, travail.hote("tsv"), source + "tsv",
        "Text - txt - csv (StarCalc):9,34,76,1,,1036,false,true,false,false,false,false,true",
        travail.hote("tsv/sortie")));
    calc.push_back(lance_import(soffice, travail.hote("ods"), source + "ods", "calc8",
                                travail.hote("ods/sortie")));
    std::vector<std::unique_ptr<QProcess>> gnumeric;
    for (const char* classeur : {"xlsx", "ods", "html"})
        gnumeric.push_back(lance_ssconvert(ssconvert, travail.hote("maison"), source + classeur,
                                           travail.hote("gnumeric/") + classeur + ".gnumeric"));
    for (const std::string& extension : extensions) {
        QStringList options = {"--export-type=Gnumeric_stf:stf_csv"};
        if (extension == "tsv")
            options << "--import-type=Gnumeric_stf:stf_csvtab";
        gnumeric.push_back(lance_ssconvert(ssconvert, travail.hote("maison"), source + extension,
                                           travail.hote("gnumeric/" + extension + ".csv"),
                                           options));
    }
    for (auto& processus : gnumeric)
        attend(*processus, "ssconvert");
    for (auto& processus : calc)
        attend(*processus, "soffice");

    // Gnumeric writes its files compressed.
    const auto decompresse = [&](const char* classeur) {
        QProcess gzip;
        gzip.start(
            QStringLiteral("gzip"),
            {"-dc", QString::fromStdString(travail.hote("gnumeric/") + classeur + ".gnumeric")});
        EXPECT_TRUE(gzip.waitForFinished(60000));
        return gzip.readAllStandardOutput();
    };
    const QByteArray gnumeric_xml_xlsx = decompresse("xlsx");
    const QByteArray gnumeric_xml_ods = decompresse("ods");
    const auto gnumeric_xlsx = lit_gnumeric(gnumeric_xml_xlsx);
    const auto gnumeric_ods = lit_gnumeric(gnumeric_xml_ods);
    const auto gnumeric_html = lit_gnumeric(decompresse("html"));
    // The header row above the lines.
    ASSERT_EQ(gnumeric_xlsx.size(), lignes.size() + 1);
    ASSERT_EQ(gnumeric_ods.size(), lignes.size() + 1);
    ASSERT_EQ(gnumeric_html.size(), lignes.size() + 1);
    const TFeuille calc_xlsx =
        lit_feuille(QString::fromStdString(travail.hote("xlsx/sortie/catalogue.fods")));
    const TFeuille calc_html =
        lit_feuille(QString::fromStdString(travail.hote("html/sortie/catalogue.fods")));
    const TFeuille calc_tsv =
        lit_feuille(QString::fromStdString(travail.hote("tsv/sortie/catalogue.fods")));
    const TFeuille calc_ods =
        lit_feuille(QString::fromStdString(travail.hote("ods/sortie/catalogue.fods")));
    ASSERT_EQ(calc_ods.size(), lignes.size() + 1);
    ASSERT_EQ(calc_xlsx.size(), lignes.size() + 1);
    ASSERT_EQ(calc_html.size(), lignes.size() + 1);
    ASSERT_EQ(calc_tsv.size(), lignes.size());

    // The header row: bold titles, text, in every reading.
    for (const auto& [feuille, forme] :
         {std::pair<const TFeuille*, std::string>{&calc_xlsx, "xlsx"},
          {&calc_html, "html"},
          {&calc_ods, "ods"}}) {
        const std::vector<TCellule>& c = (*feuille)[0];
        ASSERT_EQ(c.size(), forme == "html" ? 8u : 9u) << forme;
        for (std::size_t k = 0; k < c.size(); ++k) {
            EXPECT_EQ(c[k].type, "string") << forme << ", column " << k;
            EXPECT_EQ(c[k].texte, titres[k]) << forme << ", column " << k;
        }
    }
    for (const auto& [classeur, forme] :
         {std::pair<const std::vector<std::vector<TCelluleGnumeric>>*, std::string>{&gnumeric_xlsx,
                                                                                    "xlsx"},
          {&gnumeric_ods, "ods"},
          {&gnumeric_html, "html"}}) {
        const std::vector<TCelluleGnumeric>& g = (*classeur)[0];
        ASSERT_EQ(g.size(), forme == "html" ? 8u : 9u) << forme;
        for (std::size_t k = 0; k < g.size(); ++k) {
            EXPECT_EQ(g[k].type, "60") << forme << ", column " << k;
            EXPECT_EQ(g[k].texte, titres[k]) << forme << ", column " << k;
        }
    }

    double somme_calc_xlsx = 0, somme_calc_ods = 0, somme_gnumeric_xlsx = 0, somme_gnumeric_ods = 0;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const std::vector<std::string> cellules = colonnes(lignes[i]);
        ASSERT_EQ(cellules.size(), 8u);
        const std::string n = std::to_string(i + 1);
        const auto nom = std::find_if(noms.begin(), noms.end(), [&](const TNom& candidat) {
            return candidat.E == cellules[4] && candidat.F == cellules[5];
        });
        ASSERT_NE(nom, noms.end()) << lignes[i];
        std::string fichier =
            std::filesystem::path(arbre.hote("videos/" + nom->chemin)).lexically_normal().string();
        if (fichier.size() > 1 && fichier.back() == '/')
            fichier.pop_back();
        const std::string chemin_montre =
            montre(cellules[1] + cellules[2] + cellules[3] + "\\" + cellules[4] + cellules[5]);
        const std::string octets = std::to_string(octets_de(*nom));
        SCOPED_TRACE("row " + n + ": " + nom->chemin);

        // Calc's reading of each file: A a number, B to G the texts of
        // the list; H the path with a link to the file (the workbook, the
        // page) or the hyperlink formula of the row (the text); I the
        // bytes as a number (the workbooks).
        for (const auto& [feuille, forme] :
             {std::pair<const TFeuille*, std::string>{&calc_xlsx, "xlsx"},
              {&calc_html, "html"},
              {&calc_tsv, "tsv"},
              {&calc_ods, "ods"}}) {
            const std::vector<TCellule>& c = (*feuille)[forme == "tsv" ? i : i + 1];
            const bool classeur = forme == "xlsx" || forme == "ods";
            ASSERT_EQ(c.size(), classeur ? 9u : 8u) << forme;
            EXPECT_EQ(c[0].type, "float") << forme;
            EXPECT_EQ(c[0].texte, n) << forme;
            for (std::size_t k = 1; k <= 6; ++k) {
                EXPECT_EQ(c[k].type, cellules[k].empty() ? "" : "string")
                    << forme << ", column " << k;
                EXPECT_EQ(c[k].texte, montre(cellules[k])) << forme << ", column " << k;
            }
            if (forme == "tsv") {
                EXPECT_EQ(en_minuscules(c[7].formule), "of:=lien_hypertexte([.b" + n + "]&[.c" + n +
                                                           "]&[.d" + n + "]&\"\\\"&[.e" + n +
                                                           "]&[.f" + n + "])");
            } else {
                EXPECT_EQ(c[7].texte, chemin_montre) << forme;
                EXPECT_EQ(chemin_du_lien(c[7].lien, travail.hote(forme + "/sortie")), fichier)
                    << forme << ": " << c[7].lien;
            }
            if (classeur) {
                EXPECT_EQ(c[8].type, "float") << forme;
                EXPECT_EQ(c[8].valeur, octets) << forme;
                (forme == "xlsx" ? somme_calc_xlsx : somme_calc_ods) += std::stod(c[8].valeur);
            }
        }

        // Gnumeric's reading of the workbooks: the types, the links, the
        // bytes.
        for (const auto* classeur : {&gnumeric_xlsx, &gnumeric_ods}) {
            const std::vector<TCelluleGnumeric>& g = (*classeur)[i + 1];
            ASSERT_EQ(g.size(), 9u);
            EXPECT_EQ(g[0].type, "40");
            EXPECT_EQ(g[0].texte, n);
            for (std::size_t k = 1; k <= 6; ++k)
                EXPECT_EQ(g[k].type, cellules[k].empty() ? "" : "60") << "column " << k;
            EXPECT_EQ(g[7].type, "60");
            EXPECT_EQ(chemin_du_lien(g[7].lien, ""), fichier) << g[7].lien;
            EXPECT_EQ(g[8].type, "40");
            EXPECT_EQ(g[8].texte, octets);
            (classeur == &gnumeric_xlsx ? somme_gnumeric_xlsx : somme_gnumeric_ods) +=
                std::stod(g[8].texte);
        }
        // Gnumeric's reading of the page: every cell B to G a text, none
        // turned into a number, a date, a boolean, an error or a formula.
        const std::vector<TCelluleGnumeric>& g = gnumeric_html[i + 1];
        ASSERT_EQ(g.size(), 8u);
        EXPECT_EQ(g[0].type, "40");
        for (std::size_t k = 1; k <= 6; ++k)
            EXPECT_EQ(g[k].type, cellules[k].empty() ? "" : "60") << "page, column " << k;
        EXPECT_EQ(chemin_du_lien(g[7].lien, ""), fichier) << g[7].lien;
    }
    // Column I sums to the bytes of the tree in both spreadsheets.
    EXPECT_EQ(somme_calc_xlsx, total_octets);
    EXPECT_EQ(somme_calc_ods, total_octets);
    EXPECT_EQ(somme_gnumeric_xlsx, total_octets);
    EXPECT_EQ(somme_gnumeric_ods, total_octets);

    // The header row frozen and the filter over A to I: in the files (Calc
    // run without a window keeps no view, so no frozen row, of what it
    // reads), the filter as Calc reads it, and both as Gnumeric reads the
    // workbook (it reads the filter of the .ods, not its frozen row).
    const std::string derniere = std::to_string(lignes.size() + 1);
    const std::string feuille_xlsx =
        membre_zip(travail.hote("fichiers/catalogue.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_NE(feuille_xlsx.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                                "state=\"frozen\"/>"),
              std::string::npos);
    EXPECT_NE(feuille_xlsx.find("<autoFilter ref=\"A1:I" + derniere + "\"/>"), std::string::npos);
    const std::string vue_ods = membre_zip(travail.hote("fichiers/catalogue.ods"), "settings.xml");
    EXPECT_NE(vue_ods.find("<config:config-item config:name=\"VerticalSplitMode\" "
                           "config:type=\"short\">2</config:config-item>"),
              std::string::npos);
    EXPECT_NE(vue_ods.find("<config:config-item config:name=\"VerticalSplitPosition\" "
                           "config:type=\"int\">1</config:config-item>"),
              std::string::npos);
    for (const char* forme : {"xlsx", "ods"}) {
        SCOPED_TRACE(forme);
        const std::string fods =
            contenu(travail.hote(std::string(forme) + "/sortie/catalogue.fods"));
        EXPECT_NE(fods.find("table:target-range-address=\"Catalogue.A1:Catalogue.I" + derniere +
                            "\" table:display-filter-buttons=\"true\""),
                  std::string::npos);
    }
    for (const QByteArray* xml : {&gnumeric_xml_xlsx, &gnumeric_xml_ods})
        EXPECT_TRUE(
            xml->contains("<gnm:Filter Area=\"A1:I" + QByteArray::fromStdString(derniere) + "\""));
    EXPECT_TRUE(gnumeric_xml_xlsx.contains(
        "<gnm:FreezePanes FrozenTopLeft=\"A1\" UnfrozenTopLeft=\"A2\"/>"));
    // The widths in Gnumeric's reading, in points: A "N°" and its button
    // (7 characters with the margin), E the longest name, capped at 60
    // characters, I 1 572 864 000 (15). Excel's unit is 7 pixels a
    // character and 5 more (60: 425 pixels, 318.75 points); the .ods has 2
    // millimetres a character (60: 120 mm, 340.2 points).
    for (const char* attendu : {"<gnm:ColInfo No=\"0\" Unit=\"40.48\" HardSize=\"1\"/>",
                                "<gnm:ColInfo No=\"4\" Unit=\"318.8\" HardSize=\"1\"/>",
                                "<gnm:ColInfo No=\"8\" Unit=\"82.49\" HardSize=\"1\"/>"})
        EXPECT_TRUE(gnumeric_xml_xlsx.contains(attendu)) << attendu;
    for (const char* attendu :
         {"<gnm:ColInfo No=\"0\" Unit=\"39.69\"/>", "<gnm:ColInfo No=\"4\" Unit=\"340.2\"/>",
          "<gnm:ColInfo No=\"8\" Unit=\"85.04\"/>"})
        EXPECT_TRUE(gnumeric_xml_ods.contains(attendu)) << attendu;

    // The workbooks' texts in Gnumeric, through its CSV export.
    for (const char* chemin : {"gnumeric/xlsx.csv", "gnumeric/ods.csv"}) {
        SCOPED_TRACE(chemin);
        const auto csv = lit_csv(contenu(travail.hote(chemin)));
        ASSERT_EQ(csv.size(), lignes.size() + 1);
        EXPECT_EQ(csv[0], titres);
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            const std::vector<std::string> cellules = colonnes(lignes[i]);
            ASSERT_EQ(csv[i + 1].size(), 9u) << lignes[i];
            EXPECT_EQ(csv[i + 1][0], std::to_string(i + 1));
            for (std::size_t k = 1; k <= 6; ++k)
                EXPECT_EQ(csv[i + 1][k], montre(cellules[k]))
                    << "row " << i + 1 << ", column " << k;
            EXPECT_EQ(csv[i + 1][7], montre(cellules[1] + cellules[2] + cellules[3] + "\\" +
                                            cellules[4] + cellules[5]));
        }
    }
    // Gnumeric reads each cell of a page as if it were typed: the page's
    // marks keep every name a text and exact, but for the runs of spaces
    // it joins and the spaces at the ends it drops. It reads a text the
    // same way, without marks (`007` a number, `'quote` a text mark and
    // `quote`): the ordinary names come as they are.
    {
        const auto lues = lit_csv(contenu(travail.hote("gnumeric/html.csv")));
        ASSERT_EQ(lues.size(), lignes.size() + 1);
        EXPECT_EQ(lues[0], std::vector<std::string>(titres.begin(), titres.end() - 1));
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            const std::vector<std::string> cellules = colonnes(lignes[i]);
            ASSERT_EQ(lues[i + 1].size(), 8u);
            EXPECT_EQ(lues[i + 1][0], std::to_string(i + 1));
            for (std::size_t k = 1; k <= 6; ++k) {
                const std::string texte = montre(cellules[k]);
                if (texte.empty() || (texte.find("  ") == std::string::npos &&
                                      texte.front() != ' ' && texte.back() != ' ')) {
                    EXPECT_EQ(lues[i + 1][k], texte) << "row " << i + 1 << ", column " << k;
                }
            }
        }
        // The formula that Gnumeric evaluated to 2 without the mark.
        const auto formule = std::find_if(lues.begin(), lues.end(), [](const auto& rangee) {
            return rangee.size() > 4 && rangee[4] == "=1+1";
        });
        EXPECT_NE(formule, lues.end());
    }
    {
        const auto lues = lit_csv(contenu(travail.hote("gnumeric/tsv.csv")));
        ASSERT_EQ(lues.size(), lignes.size());
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            const std::vector<std::string> cellules = colonnes(lignes[i]);
            ASSERT_GE(lues[i].size(), 7u);
            EXPECT_EQ(lues[i][0], std::to_string(i + 1));
            if (cellules[4] == "Été à Noël" || cellules[4] == "grand") {
                EXPECT_EQ(lues[i][4], cellules[4]);
            }
        }
    }
}

// Ctrl+S keeps Memo2 as the user made it; a failure is told in the error
// box, and nothing escapes the handler.
TEST(TableurFichiers, CtrlSGardeLesRetouchesEtDitSonEchec) {
    TArbre programme;
    TArbre travail;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    fenetre->Memo2->remplace({"un", "deux"});
    fenetre->Memo2->setFocus();
    fenetre->Memo2->moveCursor(QTextCursor::End);
    QTest::keyClicks(fenetre->Memo2, "x");
    {
        TRepondeur repondeur;
        // Nothing remembered yet: the dialog opens in the home folder.
        EXPECT_EQ(enregistre_par_ctrl_s(*fenetre, travail.hote("retouche.tsv")),
                  QDir::homePath().toStdString());
        EXPECT_TRUE(repondeur.boites().empty());
    }
    EXPECT_EQ(contenu(travail.hote("retouche.tsv")), "un\r\ndeuxx\r\n");

    TRepondeur repondeur;
    enregistre_par_ctrl_s(*fenetre, travail.hote("absent/liste.xlsx"));
    enregistre_par_ctrl_s(*fenetre, travail.hote("liste.csv"));
    ASSERT_EQ(repondeur.boites().size(), 2u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::Critical);
    EXPECT_EQ(repondeur.boites()[0].texte, "Le catalogue n'a pas pu être enregistré dans « " +
                                               travail.hote("absent/liste.xlsx") +
                                               " » : le dossier n'existe pas.");
    EXPECT_EQ(repondeur.boites()[1].texte,
              "Le nom du fichier doit finir par .xlsx, .html, .tsv ou .ods.");
    EXPECT_FALSE(std::filesystem::exists(travail.hote("liste.csv")));
}

} // namespace
