// The catalogue pasted into the real LibreOffice Calc and the real Gnumeric:
// the clipboard forms of a run over tricky names are imported headless with
// the options of a paste (French, TAB separator, formulas evaluated, special
// numbers detected for the text; Calc's HTML import for the table; for
// Gnumeric, its own clipboard form, which it takes before any other), and
// each cell is read back from the sheet.
#include "outils_fenetre.h"
#include "tableur.h"

#include "engine/presse_papier.h"
#include "platform/chemins/chemins.h"
#include "platform/texte/locale.h"
#include "window/controles/TMemo.h"
#include "window/controles/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Tableur, ChaqueFormeCollentChaqueNomExactDansCalcEtGnumeric) {
    const std::string soffice = QStandardPaths::findExecutable("soffice").toStdString();
    ASSERT_FALSE(soffice.empty()) << "soffice not found: scripts/prepare installs LibreOffice Calc";
    const std::string ssconvert = QStandardPaths::findExecutable("ssconvert").toStdString();
    ASSERT_FALSE(ssconvert.empty()) << "ssconvert not found: scripts/prepare installs Gnumeric";
    const std::string gzip = QStandardPaths::findExecutable("gzip").toStdString();
    ASSERT_FALSE(gzip.empty());

    TArbre arbre;
    const std::vector<TNom> noms = plante_noms_delicats(arbre);
    // The cells B to G of each entry: drive, parent path, folder, name,
    // extension, size.
    const std::string parent = arbre.windows().substr(1) + "\\";
    const std::string virgule = separateur_decimal();
    std::vector<std::vector<std::string>> attendus;
    for (const TNom& nom : noms) {
        const bool dans_01 = nom.chemin.size() > 3 && nom.chemin.rfind("01/", 0) == 0;
        attendus.push_back({"C", dans_01 ? parent + "videos\\" : parent, dans_01 ? "01" : "videos",
                            nom.E, nom.F, nom.E == "grand" ? "1" + virgule + "5 Go" : "0 Ko"});
    }

    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_apres_traiter(programme, arbre);

    // Each line of Memo2 is one entry of the tree, each entry one line.
    const std::vector<std::string> lignes = fenetre->Memo2->lignes();
    ASSERT_EQ(lignes.size(), noms.size());
    std::vector<std::size_t> entree_de_ligne;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const std::vector<std::string> cellules = colonnes(lignes[i]);
        ASSERT_EQ(cellules.size(), 8u) << lignes[i];
        const std::vector<std::string> b_a_g(cellules.begin() + 1, cellules.begin() + 7);
        const auto trouve = std::find(attendus.begin(), attendus.end(), b_a_g);
        ASSERT_NE(trouve, attendus.end()) << lignes[i];
        entree_de_ligne.push_back(static_cast<std::size_t>(trouve - attendus.begin()));
    }
    std::vector<std::size_t> tries = entree_de_ligne;
    std::sort(tries.begin(), tries.end());
    ASSERT_EQ(std::adjacent_find(tries.begin(), tries.end()), tries.end());

    const QMimeData* donnees = QApplication::clipboard()->mimeData();
    ASSERT_NE(donnees, nullptr);
    ASSERT_TRUE(donnees->hasHtml());
    TArbre travail;
    for (const char* dossier :
         {"maison", "texte", "html", "sortie_texte", "sortie_html", "gnumeric"})
        travail.dossier(dossier);
    const std::string source_texte = travail.hote("texte/collage.txt");
    const std::string source_html = travail.hote("html/collage.html");
    const std::string source_gnumeric = travail.hote("gnumeric/collage.gnumeric");
    const std::string sortie_gnumeric = travail.hote("gnumeric/relu.gnumeric");
    ASSERT_TRUE(ecrit(source_texte, donnees->text().toUtf8()));
    ASSERT_TRUE(ecrit(source_html, donnees->data("text/html")));
    ASSERT_TRUE(donnees->hasFormat("application/x-gnumeric"));
    ASSERT_TRUE(
        ecrit(source_gnumeric,
              classeur_de_presse_papier(donnees->data("application/x-gnumeric"), lignes.size())));

    // Both imports at once, each with its own profile: soffice starts slowly.
    const auto import_texte = lance_import(
        soffice, travail.hote("texte"), source_texte,
        "Text - txt - csv (StarCalc):9,34,76,1,,1036,false,true,false,false,false,false,true",
        travail.hote("sortie_texte"));
    const auto import_html = lance_import(soffice, travail.hote("html"), source_html,
                                          "HTML (StarCalc)", travail.hote("sortie_html"));
    const auto import_gnumeric =
        lance_ssconvert(ssconvert, travail.hote("maison"), source_gnumeric, sortie_gnumeric);
    attend(*import_gnumeric, "ssconvert");
    // The texts of Gnumeric's sheet, through its CSV export.
    const std::string csv_gnumeric = travail.hote("gnumeric/relu.csv");
    const auto export_csv = lance_ssconvert(ssconvert, travail.hote("maison"), source_gnumeric,
                                            csv_gnumeric, {"--export-type=Gnumeric_stf:stf_csv"});
    attend(*export_csv, "ssconvert");
    QFile fichier_csv(QString::fromStdString(csv_gnumeric));
    ASSERT_TRUE(fichier_csv.open(QIODevice::ReadOnly));
    const auto textes_gnumeric = lit_csv(fichier_csv.readAll().toStdString());
    ASSERT_EQ(textes_gnumeric.size(), noms.size());
    attend(*import_texte, "soffice");
    attend(*import_html, "soffice");
    // Gnumeric writes its files compressed.
    QProcess decompression;
    decompression.start(QString::fromStdString(gzip),
                        {"-dc", QString::fromStdString(sortie_gnumeric)});
    ASSERT_TRUE(decompression.waitForFinished(60000));
    const auto gnumeric = lit_gnumeric(decompression.readAllStandardOutput());
    const TFeuille texte =
        lit_feuille(QString::fromStdString(travail.hote("sortie_texte/collage.fods")));
    const TFeuille html =
        lit_feuille(QString::fromStdString(travail.hote("sortie_html/collage.fods")));
    ASSERT_EQ(texte.size(), lignes.size());
    ASSERT_EQ(html.size(), lignes.size());
    ASSERT_EQ(gnumeric.size(), lignes.size());

    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const std::vector<std::string> cellules = colonnes(lignes[i]);
        const TNom& nom = noms[entree_de_ligne[i]];
        const std::string fichier =
            std::filesystem::path(arbre.hote("videos/" + nom.chemin)).lexically_normal().string();
        const std::string fichier_sans_barre = fichier.size() > 1 && fichier.back() == '/'
                                                   ? fichier.substr(0, fichier.size() - 1)
                                                   : fichier;
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE("row " + n + ": " + nom.chemin);

        // The plain text: B to G are the catalogue's texts; H is the
        // hyperlink formula of its own row, and the path it joins is the file.
        const std::vector<TCellule>& t = texte[i];
        ASSERT_EQ(t.size(), 8u);
        EXPECT_EQ(t[0].type, "float");
        EXPECT_EQ(t[0].texte, n);
        for (std::size_t c = 1; c <= 6; ++c) {
            // An empty cell stays empty, with no type at all.
            EXPECT_EQ(t[c].type, cellules[c].empty() ? "" : "string") << "text, column " << c;
            EXPECT_EQ(t[c].texte, montre(cellules[c])) << "text, column " << c;
        }
        EXPECT_EQ(en_minuscules(t[7].formule), "of:=lien_hypertexte([.b" + n + "]&[.c" + n +
                                                   "]&[.d" + n + "]&\"\\\"&[.e" + n + "]&[.f" + n +
                                                   "])");
        // A TAB, CR or LF cannot be in a cell of the text: its formula
        // joins the U+FFFD the list shows, and names no file.
        if (montre(nom.E) == nom.E && !separateur_dans(nom.chemin)) {
            const std::optional<std::string> hote =
                chemin_hote(t[1].texte + t[2].texte + t[3].texte + "\\" + t[4].texte + t[5].texte);
            ASSERT_TRUE(hote.has_value());
            EXPECT_EQ(*hote, fichier_sans_barre);
        }

        // The HTML table: A a number, B to G as text, H a link to the file
        // showing the path of the formula.
        const std::vector<TCellule>& h = html[i];
        ASSERT_EQ(h.size(), 8u);
        EXPECT_EQ(h[0].type, "float");
        EXPECT_EQ(h[0].texte, n);
        EXPECT_EQ(h[0].lien, "");
        for (std::size_t c = 1; c <= 6; ++c) {
            EXPECT_EQ(h[c].type, cellules[c].empty() ? "" : "string") << "html, column " << c;
            EXPECT_EQ(h[c].texte, montre(cellules[c])) << "html, column " << c;
            EXPECT_EQ(h[c].lien, "") << "html, column " << c;
        }
        EXPECT_EQ(h[7].texte, montre(cellules[1] + cellules[2] + cellules[3] + "\\" + cellules[4] +
                                     cellules[5]));
        EXPECT_EQ(chemin_du_lien(h[7].lien, travail.hote("sortie_html")), fichier_sans_barre)
            << h[7].lien;

        // Gnumeric: A a number, B to G strings, H the path as a string with
        // a hyperlink to the file.
        const std::vector<TCelluleGnumeric>& g = gnumeric[i];
        ASSERT_EQ(g.size(), 8u);
        ASSERT_EQ(textes_gnumeric[i].size(), 8u);
        EXPECT_EQ(g[0].type, "40");
        EXPECT_EQ(g[0].texte, n);
        for (std::size_t c = 1; c <= 6; ++c) {
            EXPECT_EQ(g[c].type, cellules[c].empty() ? "" : "60") << "gnumeric, column " << c;
            EXPECT_EQ(textes_gnumeric[i][c], montre(cellules[c])) << "gnumeric, column " << c;
            EXPECT_EQ(g[c].lien, "") << "gnumeric, column " << c;
        }
        EXPECT_EQ(g[7].type, "60");
        EXPECT_EQ(textes_gnumeric[i][7], montre(cellules[1] + cellules[2] + cellules[3] + "\\" +
                                                cellules[4] + cellules[5]));
        EXPECT_EQ(chemin_du_lien(g[7].lien, ""), fichier_sans_barre) << g[7].lien;
    }
}

// The plain text pasted into Calc in seven languages (Paste Special as
// unformatted text, or a program that takes text only). The language of an
// import is the "Langue" of Calc's text import, which follows Calc's own
// interface language; here it is the sixth token of the filter. Each name
// below was measured turning into a date, a time, a boolean, a currency or a
// number in at least one of these languages (Calc 7.4, "Détecter les nombres
// spéciaux" on) when pasted bare: German reads its month and day names
// (`1. März`, `Do 5. Mai`), `vorm.`/`nachm.` and `WAHR`; English `$5`;
// Spanish, Italian, Portuguese and Dutch their months, days and booleans,
// Italian `a.m.`, Brazilian Portuguese `R$ 5`, most of them `5 €`. Written
// as the clipboard writes them, every one stays its exact text in every
// language.
TEST(Tableur, LeTexteSeulGardeChaqueNomDansSeptLangues) {
    const std::string soffice = QStandardPaths::findExecutable("soffice").toStdString();
    ASSERT_FALSE(soffice.empty()) << "soffice not found: scripts/prepare installs LibreOffice Calc";
    const std::vector<std::string> noms = {
        // French
        "5 mai", "VRAI", "10 €", "1 juin", "1/2", "1 1/2", "1e5", "5 %",
        // English
        "$5", "$1,000.50", "($5)", "-$5", "5 $", "May 2019", "TRUE", "1,000.50", "1.10", "10:30 AM",
        // German
        "1. März", "5 Mär 2019", "1 Dez", "5. Mai", "WAHR", "falsch", "10:30 vorm.", "10:30 nachm.",
        "Do 5. Mai", "Mo 5.5.", "5 Jän", "5 Mrz", "1.000,50", "5.5.",
        // Spanish
        "5 enero", "5 ene", "mayo 2019", "5 dic.", "VERDADERO", "FALSO", "lunes 5 mayo",
        "mié 5 mayo", "5 sept",
        // Italian
        "5 gennaio", "5 gen", "5 mag", "maggio 2019", "VERO", "10:30 a.m.", "10:30 p.m.",
        "lunedì 5 maggio", "5 set",
        // Portuguese
        "5 janeiro", "5 fev", "5 out", "maio 2019", "VERDADEIRO", "segunda-feira 5 maio",
        "seg 5 maio", "12-03", "R$ 5", "R$5", "5 R$", "1 000",
        // Dutch
        "5 maart", "5 mrt", "mei 2019", "5 okt", "WAAR", "ONWAAR", "ma 5 mei", "zo 5 mei",
        "5-mrt-2019",
        // Kept as they are by every language, and written as they are.
        "Film 2019", "1080p", "S01E02", "L'été", "Do it"};
    std::vector<std::string> lignes;
    for (std::size_t i = 0; i < noms.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        lignes.push_back(n + "\tC\t:\\tmp\\\tvideos\t" + noms[i] +
                         "\t.mkv\t0 Ko\t=LIEN_HYPERTEXTE(B" + n + "&C" + n + "&D" + n +
                         "&\"\\\"&E" + n + "&F" + n + ")");
    }
    const std::string texte = texte_presse_papier(lignes);

    // French, US English, German, Spanish, Italian, Portuguese of Portugal
    // and of Brazil, Dutch: all at once, each with its own profile.
    const std::vector<std::pair<const char*, const char*>> langues = {
        {"fr", "1036"}, {"en", "1033"}, {"de", "1031"},    {"es", "3082"},
        {"it", "1040"}, {"pt", "2070"}, {"pt_BR", "1046"}, {"nl", "1043"}};
    TArbre travail;
    std::vector<std::unique_ptr<QProcess>> imports;
    for (const auto& [langue, code] : langues) {
        const std::string dossier = std::string(langue);
        travail.dossier(dossier);
        travail.dossier(dossier + "/maison");
        travail.dossier(dossier + "/sortie");
        const std::string source = travail.hote(dossier + "/collage.txt");
        ASSERT_TRUE(ecrit(source, QByteArray::fromStdString(texte)));
        imports.push_back(lance_import(
            soffice, travail.hote(dossier), source,
            QString(
                "Text - txt - csv (StarCalc):9,34,76,1,,%1,false,true,false,false,false,false,true")
                .arg(code),
            travail.hote(dossier + "/sortie")));
    }
    for (const auto& import : imports)
        attend(*import, "soffice");
    for (const auto& [langue, code] : langues) {
        SCOPED_TRACE(langue);
        const TFeuille feuille = lit_feuille(
            QString::fromStdString(travail.hote(std::string(langue) + "/sortie/collage.fods")));
        ASSERT_EQ(feuille.size(), noms.size());
        for (std::size_t i = 0; i < noms.size(); ++i) {
            ASSERT_GE(feuille[i].size(), 6u) << noms[i];
            EXPECT_EQ(feuille[i][4].type, "string") << noms[i];
            EXPECT_EQ(feuille[i][4].texte, noms[i]);
        }
    }
    // Names no language reads otherwise keep the catalogue's bytes.
    for (std::size_t i = noms.size() - 5; i < noms.size(); ++i)
        EXPECT_NE(texte.find("\tvideos\t" + noms[i] + "\t.mkv"), std::string::npos) << noms[i];
}

} // namespace
