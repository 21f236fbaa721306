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

TEST(TableurFichiers, ChaqueFichierSeRelitExactDansCalcEtGnumeric) {
    const std::string soffice = QStandardPaths::findExecutable("soffice").toStdString();
    ASSERT_FALSE(soffice.empty()) << "soffice not found: scripts/prepare installs LibreOffice Calc";
    const std::string ssconvert = QStandardPaths::findExecutable("ssconvert").toStdString();
    ASSERT_FALSE(ssconvert.empty()) << "ssconvert not found: scripts/prepare installs Gnumeric";
    ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable("gzip").isEmpty());

    TArbre arbre;
    const std::vector<TNom> noms = plante_noms_delicats(arbre);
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
                             fenetre->etat.chemins_reels_memo2);
        TRepondeur repondeur;
        dossier_propose = enregistre_par_ctrl_s(*fenetre, par_fenetre);
        EXPECT_EQ(repondeur.boites().size(), 0u);
        if (extension == "xlsx") {
            for (const char* membre : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                       "xl/worksheets/_rels/sheet1.xml.rels"}) {
                EXPECT_EQ(membre_zip(par_fenetre, membre), membre_zip(routine, membre)) << membre;
                EXPECT_FALSE(membre_zip(routine, membre).empty()) << membre;
            }
        } else if (extension == "ods") {
            EXPECT_EQ(membre_zip(par_fenetre, "content.xml"), membre_zip(routine, "content.xml"));
            EXPECT_FALSE(membre_zip(routine, "content.xml").empty());
            // The type comes first, stored, as OpenDocument asks.
            EXPECT_EQ(contenu(routine).substr(30, 8 + 46),
                      "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
        } else {
            EXPECT_EQ(contenu(par_fenetre), contenu(routine)) << extension;
        }
    }
    // The text is the clipboard's plain text byte for byte, the page its
    // HTML table as a whole document.
    const QMimeData* presse_papier = QApplication::clipboard()->mimeData();
    ASSERT_NE(presse_papier, nullptr);
    EXPECT_EQ(contenu(travail.hote("fichiers/catalogue.tsv")),
              presse_papier->text().toUtf8().toStdString());
    EXPECT_EQ(contenu(travail.hote("fichiers/catalogue.html")),
              "<!DOCTYPE html>\n" + presse_papier->data("text/html").toStdString());
    // The dialog opens in the folder of the last file kept, remembered
    // beside ~korvex.rep.
    EXPECT_EQ(dossier_propose, travail.hote("fenetre"));
    EXPECT_EQ(contenu(programme.hote("~korvex.catalogue")), travail.windows("fenetre") + "\r\n");

    // Calc: each file to a flat ODF sheet; Gnumeric: the workbook to its own
    // form (types and links) and every file to CSV (the texts: Gnumeric's
    // own XML writer drops a DEL that its sheet holds).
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
    for (const char* classeur : {"xlsx", "ods"})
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
    const auto lit_gnumeric_de = [&](const char* classeur) {
        QProcess gzip;
        gzip.start(
            QStringLiteral("gzip"),
            {"-dc", QString::fromStdString(travail.hote("gnumeric/") + classeur + ".gnumeric")});
        EXPECT_TRUE(gzip.waitForFinished(60000));
        return lit_gnumeric(gzip.readAllStandardOutput());
    };
    const auto gnumeric_xlsx = lit_gnumeric_de("xlsx");
    const auto gnumeric_ods = lit_gnumeric_de("ods");
    ASSERT_EQ(gnumeric_xlsx.size(), lignes.size());
    ASSERT_EQ(gnumeric_ods.size(), lignes.size());
    const TFeuille calc_xlsx =
        lit_feuille(QString::fromStdString(travail.hote("xlsx/sortie/catalogue.fods")));
    const TFeuille calc_html =
        lit_feuille(QString::fromStdString(travail.hote("html/sortie/catalogue.fods")));
    const TFeuille calc_tsv =
        lit_feuille(QString::fromStdString(travail.hote("tsv/sortie/catalogue.fods")));
    const TFeuille calc_ods =
        lit_feuille(QString::fromStdString(travail.hote("ods/sortie/catalogue.fods")));
    ASSERT_EQ(calc_ods.size(), lignes.size());
    ASSERT_EQ(calc_xlsx.size(), lignes.size());
    ASSERT_EQ(calc_html.size(), lignes.size());
    ASSERT_EQ(calc_tsv.size(), lignes.size());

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
        SCOPED_TRACE("row " + n + ": " + nom->chemin);

        // Calc's reading of each file: A a number, B to G the texts of
        // the list; H the path with a link to the file (the workbook, the
        // page) or the hyperlink formula of the row (the text).
        for (const auto& [feuille, forme] :
             {std::pair<const TFeuille*, std::string>{&calc_xlsx, "xlsx"},
              {&calc_html, "html"},
              {&calc_tsv, "tsv"},
              {&calc_ods, "ods"}}) {
            const std::vector<TCellule>& c = (*feuille)[i];
            ASSERT_EQ(c.size(), 8u) << forme;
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
        }

        // Gnumeric's reading of the workbooks: the types and the links.
        for (const auto* classeur : {&gnumeric_xlsx, &gnumeric_ods}) {
            const std::vector<TCelluleGnumeric>& g = (*classeur)[i];
            ASSERT_EQ(g.size(), 8u);
            EXPECT_EQ(g[0].type, "40");
            EXPECT_EQ(g[0].texte, n);
            for (std::size_t k = 1; k <= 6; ++k)
                EXPECT_EQ(g[k].type, cellules[k].empty() ? "" : "60") << "column " << k;
            EXPECT_EQ(g[7].type, "60");
            EXPECT_EQ(chemin_du_lien(g[7].lien, ""), fichier) << g[7].lien;
        }
    }

    // The workbooks' texts in Gnumeric, through its CSV export.
    for (const char* chemin : {"gnumeric/xlsx.csv", "gnumeric/ods.csv"}) {
        SCOPED_TRACE(chemin);
        const auto csv = lit_csv(contenu(travail.hote(chemin)));
        ASSERT_EQ(csv.size(), lignes.size());
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            const std::vector<std::string> cellules = colonnes(lignes[i]);
            ASSERT_EQ(csv[i].size(), 8u) << lignes[i];
            EXPECT_EQ(csv[i][0], std::to_string(i + 1));
            for (std::size_t k = 1; k <= 6; ++k)
                EXPECT_EQ(csv[i][k], montre(cellules[k])) << "row " << i + 1 << ", column " << k;
            EXPECT_EQ(csv[i][7], montre(cellules[1] + cellules[2] + cellules[3] + "\\" +
                                        cellules[4] + cellules[5]));
        }
    }
    // Gnumeric reads each cell of a page or of a text as if it were typed
    // (`007` a number, `'quote` a text mark and `quote`, spaces around
    // trimmed), whatever the page says: it opens them a row per line, the
    // ordinary names as they are; the workbook is its exact form.
    for (const char* chemin : {"gnumeric/html.csv", "gnumeric/tsv.csv"}) {
        SCOPED_TRACE(chemin);
        const auto lues = lit_csv(contenu(travail.hote(chemin)));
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
