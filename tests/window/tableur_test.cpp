// The catalogue pasted into the real LibreOffice Calc: both clipboard forms
// of a run over tricky names are imported headless with the options of a
// paste (French, TAB separator, formulas evaluated, special numbers
// detected for the text; Calc's HTML import for the table), and each cell is
// read back from the sheet.
#include "outils_fenetre.h"

#include "platform/chemins.h"
#include "platform/locale.h"
#include "window/TMemo.h"
#include "window/TRadioGroup.h"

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
#include <vector>

namespace {

// What the sheet holds in one cell.
struct TCellule {
    std::string type; // office:value-type: "string", "float", "date"...
    std::string texte;
    std::string lien;    // xlink:href of a link in the cell
    std::string formule; // table:formula
};
using TFeuille = std::vector<std::vector<TCellule>>;

std::string attribut(const QXmlStreamReader& xml, const char* nom) {
    return xml.attributes().value(QString::fromLatin1(nom)).toString().toStdString();
}

// The first table of a flat ODF spreadsheet. Runs of spaces come as
// <text:s text:c="n"/>; repeated rows and cells are written once.
TFeuille lit_feuille(const QString& chemin) {
    TFeuille feuille;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return feuille;
    QXmlStreamReader xml(&fichier);
    std::vector<TCellule> rangee;
    TCellule cellule;
    int repetitions_rangee = 1;
    int repetitions_cellule = 1;
    int paragraphes = 0;
    bool dans_paragraphe = false;
    const auto repetitions = [&](const char* nom_attribut) {
        const std::string valeur = attribut(xml, nom_attribut);
        return std::clamp(valeur.empty() ? 1 : std::atoi(valeur.c_str()), 1, 100);
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView nom = xml.name();
        if (xml.isStartElement()) {
            if (nom == u"table-row") {
                rangee.clear();
                repetitions_rangee = repetitions("table:number-rows-repeated");
            } else if (nom == u"table-cell" || nom == u"covered-table-cell") {
                cellule = TCellule{};
                cellule.type = attribut(xml, "office:value-type");
                cellule.formule = attribut(xml, "table:formula");
                repetitions_cellule = repetitions("table:number-columns-repeated");
                paragraphes = 0;
            } else if (nom == u"p") {
                if (paragraphes++ > 0)
                    cellule.texte += '\n';
                dans_paragraphe = true;
            } else if (nom == u"s") {
                const std::string n = attribut(xml, "text:c");
                cellule.texte.append(n.empty() ? 1 : std::stoul(n), ' ');
            } else if (nom == u"tab") {
                cellule.texte += '\t';
            } else if (nom == u"line-break") {
                cellule.texte += '\n';
            } else if (nom == u"a") {
                cellule.lien = attribut(xml, "xlink:href");
            }
        } else if (xml.isCharacters() && dans_paragraphe) {
            cellule.texte += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            if (nom == u"p") {
                dans_paragraphe = false;
            } else if (nom == u"table-cell" || nom == u"covered-table-cell") {
                rangee.insert(rangee.end(), repetitions_cellule, cellule);
            } else if (nom == u"table-row") {
                while (!rangee.empty() && rangee.back().type.empty() && rangee.back().texte.empty())
                    rangee.pop_back();
                feuille.insert(feuille.end(), repetitions_rangee, rangee);
            } else if (nom == u"table") {
                break;
            }
        }
    }
    while (!feuille.empty() && feuille.back().empty())
        feuille.pop_back();
    return feuille;
}

// The host path a link of the sheet names. Calc writes the links of a saved
// sheet relative to the sheet's folder, with the percent escapes of the
// bytes that are no UTF-8.
std::string chemin_du_lien(const std::string& lien, const std::string& dossier_feuille) {
    std::string texte = lien;
    if (texte.rfind("file://", 0) == 0)
        texte.erase(0, 7);
    const std::string octets =
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(texte)).toStdString();
    const std::filesystem::path chemin = octets.rfind('/', 0) == 0
                                             ? std::filesystem::path(octets)
                                             : std::filesystem::path(dossier_feuille) / octets;
    return chemin.lexically_normal().string();
}

// The text a cell of Memo2 shows: bytes that are no UTF-8 become U+FFFD.
std::string montre(const std::string& octets) {
    return QString::fromUtf8(octets).toStdString();
}

std::vector<std::string> colonnes(const std::string& ligne) {
    std::vector<std::string> resultat;
    std::size_t debut = 0;
    for (auto tab = ligne.find('\t'); tab != std::string::npos;
         debut = tab + 1, tab = ligne.find('\t', debut))
        resultat.push_back(ligne.substr(debut, tab - debut));
    resultat.push_back(ligne.substr(debut));
    return resultat;
}

std::string en_minuscules(std::string texte) {
    std::transform(texte.begin(), texte.end(), texte.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return texte;
}

// Starts soffice converting `source` to a flat ODF sheet in `sortie`, with a
// profile and a home folder of its own under `travail`.
std::unique_ptr<QProcess> lance_import(const std::string& soffice, const std::string& travail,
                                       const std::string& source, const QString& filtre,
                                       const std::string& sortie) {
    auto processus = std::make_unique<QProcess>();
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("HOME", QString::fromStdString(travail + "/maison"));
    environnement.insert("LC_ALL", "fr_FR.UTF-8");
    environnement.insert("LANG", "fr_FR.UTF-8");
    environnement.insert("LANGUAGE", "fr");
    environnement.insert("SAL_USE_VCLPLUGIN", "svp");
    processus->setProcessEnvironment(environnement);
    processus->setProcessChannelMode(QProcess::MergedChannels);
    processus->start(
        QString::fromStdString(soffice),
        {"-env:UserInstallation=" +
             QUrl::fromLocalFile(QString::fromStdString(travail + "/profil")).toString(),
         "--headless", "--norestore", "--nolockcheck", "--convert-to", "fods",
         "--infilter=" + filtre, "--outdir", QString::fromStdString(sortie),
         QString::fromStdString(source)});
    return processus;
}

bool ecrit(const std::string& chemin, const QByteArray& octets) {
    QFile fichier(QString::fromStdString(chemin));
    return fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size();
}

// One entry of the tree, and the cells B to G the catalogue gives it.
struct TNom {
    std::string chemin; // host path under "videos", a folder ending in "/"
    std::string E, F;
};

TEST(Tableur, LesDeuxFormesCollentChaqueNomExactDansLibreOfficeCalc) {
    const std::string soffice = QStandardPaths::findExecutable("soffice").toStdString();
    ASSERT_FALSE(soffice.empty()) << "soffice not found: scripts/prepare installs LibreOffice Calc";

    const std::string long_chiffres(240, '1');
    std::string long_accents;
    for (int i = 0; i < 120; ++i)
        long_accents += "\xC3\xA9";
    const std::vector<TNom> noms = {
        {"01.mkv", "01", ".mkv"},
        {"01/", "01", ""},
        {"01/02.mkv", "02", ".mkv"},
        {"01/" + long_chiffres + ".mkv", long_chiffres, ".mkv"},
        {"1E5.mkv", "1E5", ".mkv"},
        {"2019-05-01.mkv", "2019-05-01", ".mkv"},
        {"10:30.mkv", "10:30", ".mkv"},
        {"50%.mkv", "50%", ".mkv"},
        {"(1).mkv", "(1)", ".mkv"},
        {"VRAI.mkv", "VRAI", ".mkv"},
        {"faux.avi", "faux", ".avi"},
        {"1,50.mkv", "1,50", ".mkv"},
        {"1 000.mkv", "1 000", ".mkv"},
        {"1.10", "1", ".10"},
        {"+33612345678.mkv", "+33612345678", ".mkv"},
        {"=1+1.mkv", "=1+1", ".mkv"},
        {"-moins.mkv", "-moins", ".mkv"},
        {"@home.mkv", "@home", ".mkv"},
        {"\"Titre\" film.mkv", "\"Titre\" film", ".mkv"},
        {"l'été \"x\" & <y>.mkv", "l'été \"x\" & <y>", ".mkv"},
        {"5 mai.mkv", "5 mai", ".mkv"},
        {"10 €.mkv", "10 €", ".mkv"},
        {"Été à Noël.mkv", "Été à Noël", ".mkv"},
        {"deux  espaces.mkv", "deux  espaces", ".mkv"},
        {"  devant.mkv", "  devant", ".mkv"},
        {"fin  .mkv", "fin  ", ".mkv"},
        {"a\\b.mkv",
         "a\xEF\x81\x9C"
         "b",
         ".mkv"},
        {"\xFF\xFE.mkv", "\xFF\xFE", ".mkv"},
        {long_accents + ".mkv", long_accents, ".mkv"},
        {"grand.mkv", "grand", ".mkv"},
    };

    TArbre arbre;
    arbre.dossier("videos/01");
    for (const TNom& nom : noms) {
        if (nom.chemin.back() != '/')
            arbre.fichier("videos/" + nom.chemin, nom.E == "grand" ? 1572864000 : 0);
    }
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
    programme.dernier_rep(arbre.windows("videos"));
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->RadioGroup_que_fic_ou_non->fixe_index(1);
    fenetre->CheckBox_taille_limite_inf->setChecked(false);
    {
        TRepondeur repondeur;
        fenetre->SpeedButton1->click();
        ASSERT_EQ(repondeur.boites().size(), 1u);
    }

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
    for (const char* dossier : {"maison", "texte", "html", "sortie_texte", "sortie_html"})
        travail.dossier(dossier);
    const std::string source_texte = travail.hote("texte/collage.txt");
    const std::string source_html = travail.hote("html/collage.html");
    ASSERT_TRUE(ecrit(source_texte, donnees->text().toUtf8()));
    ASSERT_TRUE(ecrit(source_html, donnees->data("text/html")));

    // Both imports at once, each with its own profile: soffice starts slowly.
    const auto import_texte = lance_import(
        soffice, travail.hote("texte"), source_texte,
        "Text - txt - csv (StarCalc):9,34,76,1,,1036,false,true,false,false,false,false,true",
        travail.hote("sortie_texte"));
    const auto import_html = lance_import(soffice, travail.hote("html"), source_html,
                                          "HTML (StarCalc)", travail.hote("sortie_html"));
    for (QProcess* processus : {import_texte.get(), import_html.get()}) {
        const bool fini = processus->waitForFinished(300000);
        if (!fini)
            processus->kill();
        ASSERT_TRUE(fini) << "soffice did not end";
        EXPECT_EQ(processus->exitCode(), 0) << processus->readAll().toStdString();
    }
    const TFeuille texte =
        lit_feuille(QString::fromStdString(travail.hote("sortie_texte/collage.fods")));
    const TFeuille html =
        lit_feuille(QString::fromStdString(travail.hote("sortie_html/collage.fods")));
    ASSERT_EQ(texte.size(), lignes.size());
    ASSERT_EQ(html.size(), lignes.size());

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
        for (std::size_t c = 1; c <= 6; ++c) {
            // An empty cell stays empty, with no type at all.
            EXPECT_EQ(t[c].type, cellules[c].empty() ? "" : "string") << "text, column " << c;
            EXPECT_EQ(t[c].texte, montre(cellules[c])) << "text, column " << c;
        }
        EXPECT_EQ(en_minuscules(t[7].formule), "of:=lien_hypertexte([.b" + n + "]&[.c" + n +
                                                   "]&[.d" + n + "]&\"\\\"&[.e" + n + "]&[.f" + n +
                                                   "])");
        if (montre(nom.E) == nom.E) {
            const std::optional<std::string> hote =
                chemin_hote(t[1].texte + t[2].texte + t[3].texte + "\\" + t[4].texte + t[5].texte);
            ASSERT_TRUE(hote.has_value());
            EXPECT_EQ(*hote, fichier_sans_barre);
        }

        // The HTML table: A to G as text, H a link to the file showing the
        // path of the formula.
        const std::vector<TCellule>& h = html[i];
        ASSERT_EQ(h.size(), 8u);
        EXPECT_EQ(h[0].texte, n);
        for (std::size_t c = 0; c <= 6; ++c) {
            EXPECT_EQ(h[c].type, cellules[c].empty() ? "" : "string") << "html, column " << c;
            EXPECT_EQ(h[c].texte, montre(cellules[c])) << "html, column " << c;
            EXPECT_EQ(h[c].lien, "") << "html, column " << c;
        }
        EXPECT_EQ(h[7].texte, montre(cellules[1] + cellules[2] + cellules[3] + "\\" + cellules[4] +
                                     cellules[5]));
        EXPECT_EQ(chemin_du_lien(h[7].lien, travail.hote("sortie_html")), fichier_sans_barre)
            << h[7].lien;
    }
}

} // namespace
