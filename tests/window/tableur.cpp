// Reading back what LibreOffice Calc and Gnumeric make of the catalogue.
#include "tableur.h"

#include "window/controles/TRadioGroup.h"

#include <QCheckBox>
#include <QToolButton>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// An absent attribute gives an empty string, which callers read as not set.
std::string attribut(const QXmlStreamReader& xml, const char* nom) {
    return xml.attributes().value(QString::fromLatin1(nom)).toString().toStdString();
}

} // namespace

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
    // Absent counts mean 1, and every count is clamped to 1..100, so a row or cell repeated
    // thousands of times yields at most 100 copies.
    const auto repetitions = [&](const char* nom_attribut) {
        const std::string valeur = attribut(xml, nom_attribut);
        return std::clamp(valeur.empty() ? 1 : std::atoi(valeur.c_str()), 1, 100);
    };
    // Start elements open rows, cells and text parts, character data inside a paragraph goes to
    // the current cell, and end elements push the finished cell into the row and the finished row
    // into the sheet.
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView nom = xml.name();
        if (xml.isStartElement()) {
            if (nom == u"table-row") {
                // The row's repeat count is kept until its end element pushes that many copies.
                rangee.clear();
                repetitions_rangee = repetitions("table:number-rows-repeated");
            } else if (nom == u"table-cell" || nom == u"covered-table-cell") {
                // Covered cells are read like ordinary cells, so the columns after a merged range
                // keep their positions.
                cellule = TCellule{};
                cellule.type = attribut(xml, "office:value-type");
                cellule.formule = attribut(xml, "table:formula");
                cellule.valeur = attribut(xml, "office:value");
                repetitions_cellule = repetitions("table:number-columns-repeated");
                paragraphes = 0;
            } else if (nom == u"p") {
                // Several paragraphs in one cell are joined by a newline: two paragraphs "a" and
                // "b" give "a\nb".
                if (paragraphes++ > 0)
                    cellule.texte += '\n';
                dans_paragraphe = true;
            } else if (nom == u"s") {
                const std::string n = attribut(xml, "text:c");
                // A <text:s> without text:c stands for one space; with text:c="3", three spaces.
                cellule.texte.append(n.empty() ? 1 : std::stoul(n), ' ');
            } else if (nom == u"tab") {
                cellule.texte += '\t';
            } else if (nom == u"line-break") {
                cellule.texte += '\n';
            } else if (nom == u"a") {
                // When a cell holds several links, only the last one is kept.
                cellule.lien = attribut(xml, "xlink:href");
            }
        } else if (xml.isCharacters() && dans_paragraphe) {
            cellule.texte += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            if (nom == u"p") {
                dans_paragraphe = false;
            } else if (nom == u"table-cell" || nom == u"covered-table-cell") {
                // The cell is inserted repetitions_cellule times: a cell repeated 3 times fills
                // three columns with copies.
                rangee.insert(rangee.end(), repetitions_cellule, cellule);
            } else if (nom == u"table-row") {
                // Trailing cells with no value type and no text are dropped, so rows compare by
                // content; empty cells in the middle stay to keep the columns in place.
                while (!rangee.empty() && rangee.back().type.empty() && rangee.back().texte.empty())
                    rangee.pop_back();
                // A row left empty is still pushed, as an empty vector, as many times as it
                // repeats.
                feuille.insert(feuille.end(), repetitions_rangee, rangee);
            } else if (nom == u"table") {
                // Only the first table is read; the rest of the file is left unread.
                break;
            }
        }
    }
    // Trailing empty rows, such as repeated blank rows, are removed the same way.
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
    // Percent escapes are decoded to raw bytes, so an escaped byte that is no UTF-8 becomes that
    // byte again.
    const std::string octets =
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(texte)).toStdString();
    // A decoded path starting with '/' is absolute; any other is joined to the sheet's folder, so
    // "../videos/a.mkv" from "/t/sortie" gives "/t/videos/a.mkv" after lexically_normal.
    const std::filesystem::path chemin = octets.rfind('/', 0) == 0
                                             ? std::filesystem::path(octets)
                                             : std::filesystem::path(dossier_feuille) / octets;
    return chemin.lexically_normal().string();
}

// The text a cell of Memo2 shows: bytes that are no UTF-8 become U+FFFD.
std::string montre(const std::string& octets) {
    // QString::fromUtf8 replaces each invalid sequence by U+FFFD, and converting back gives its
    // UTF-8 bytes.
    return QString::fromUtf8(octets).toStdString();
}

std::vector<std::string> colonnes(const std::string& ligne) {
    std::vector<std::string> resultat;
    std::size_t debut = 0;
    // Splits at every TAB and keeps empty fields: "a\t\tb" gives "a", "", "b", and a line without
    // a TAB gives one field.
    for (auto tab = ligne.find('\t'); tab != std::string::npos;
         debut = tab + 1, tab = ligne.find('\t', debut))
        resultat.push_back(ligne.substr(debut, tab - debut));
    resultat.push_back(ligne.substr(debut));
    return resultat;
}

std::string en_minuscules(std::string texte) {
    // Only ASCII A to Z are lowered, by adding 32; other bytes, those of multibyte UTF-8 sequences
    // included, stay as they are, and no locale is used.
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
    // HOME and the profile both lie under travail, so soffice never reads or writes the user's own
    // profile.
    environnement.insert("HOME", QString::fromStdString(travail + "/maison"));
    environnement.insert("LC_ALL", "fr_FR.UTF-8");
    environnement.insert("LANG", "fr_FR.UTF-8");
    environnement.insert("LANGUAGE", "fr");
    environnement.insert("SAL_USE_VCLPLUGIN", "svp");
    processus->setProcessEnvironment(environnement);
    // Both channels are merged so that attend can show everything the converter printed when it
    // fails.
    processus->setProcessChannelMode(QProcess::MergedChannels);
    // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile on the profile folder.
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
    // True only when the file opened and every byte was written; a short write gives false.
    return fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size();
}

// Waits for an import and says how it ended.
void attend(QProcess& processus, const char* nom) {
    // Waits at most 300000 ms, five minutes; a converter still running then is killed before the
    // assertion ends the function.
    const bool fini = processus.waitForFinished(300000);
    if (!fini)
        processus.kill();
    ASSERT_TRUE(fini) << nom << " did not end";
    // On a nonzero exit code, the merged output appears in the failure message.
    EXPECT_EQ(processus.exitCode(), 0) << nom << ": " << processus.readAll().toStdString();
}

// The cells of the first sheet of an uncompressed Gnumeric file, by row and
// column, with the hyperlinks of its style regions.
std::vector<std::vector<TCelluleGnumeric>> lit_gnumeric(const QByteArray& octets) {
    std::vector<std::vector<TCelluleGnumeric>> feuille;
    // Grows the sheet on demand, so cells may arrive in any order; rows and columns never written
    // stay default cells.
    const auto case_de = [&feuille](int rangee, int colonne) -> TCelluleGnumeric& {
        if (feuille.size() <= static_cast<std::size_t>(rangee))
            feuille.resize(static_cast<std::size_t>(rangee) + 1);
        auto& cellules = feuille[static_cast<std::size_t>(rangee)];
        if (cellules.size() <= static_cast<std::size_t>(colonne))
            cellules.resize(static_cast<std::size_t>(colonne) + 1);
        return cellules[static_cast<std::size_t>(colonne)];
    };
    struct TLien {
        int col0, rang0, col1, rang1;
        std::string cible;
    };
    std::vector<TLien> liens;
    TLien region{};
    QXmlStreamReader xml(octets);
    // A missing or non-numeric attribute gives 0 through atoi.
    const auto entier = [&xml](const char* nom) { return std::atoi(attribut(xml, nom).c_str()); };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView nom = xml.name();
        // A StyleRegion's bounds are remembered; a HyperLink that follows takes them and records
        // its target for the whole rectangle.
        if (nom == u"StyleRegion") {
            region = {entier("startCol"), entier("startRow"), entier("endCol"), entier("endRow"),
                      ""};
        } else if (nom == u"HyperLink") {
            region.cible = attribut(xml, "target");
            liens.push_back(region);
        } else if (nom == u"Cell") {
            TCelluleGnumeric& cellule = case_de(entier("Row"), entier("Col"));
            cellule.type = attribut(xml, "ValueType");
            // readElementText consumes the cell's content up to its end element.
            cellule.texte = xml.readElementText().toStdString();
        } else if (nom == u"Sheet" && !feuille.empty()) {
            break;
        }
    }
    // Links are applied once all cells are read, and only to cells that exist: a region larger
    // than the sheet is cut to its rows and to each row's columns.
    for (const TLien& lien : liens) {
        for (int r = lien.rang0; r <= lien.rang1 && static_cast<std::size_t>(r) < feuille.size();
             ++r) {
            for (int c = lien.col0; c <= lien.col1; ++c) {
                if (static_cast<std::size_t>(c) < feuille[static_cast<std::size_t>(r)].size())
                    feuille[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].lien =
                        lien.cible;
            }
        }
    }
    return feuille;
}

// Gnumeric's clipboard range as a workbook of one sheet: the range's styles
// and cells are the elements of a sheet, read by the same code of Gnumeric's
// XML importer, so that ssconvert can read what a paste would. The range's
// own attributes are checked here, since a workbook has none of them.
QByteArray classeur_de_presse_papier(const QByteArray& plage, std::size_t nb_rangees) {
    const QByteArray ouverture = "<gnm:ClipboardRange ";
    const auto debut = plage.indexOf(ouverture);
    // The attributes are the text from "<gnm:ClipboardRange " up to the first '>' after it; the
    // content lies between that '>' and the closing tag.
    const auto fin_ouverture = plage.indexOf('>', debut);
    const auto fermeture = plage.indexOf("</gnm:ClipboardRange>");
    // These checks use EXPECT, so the function still returns a workbook and the test goes on after
    // a failure.
    EXPECT_GE(debut, 0);
    EXPECT_GT(fermeture, fin_ouverture);
    const QByteArray attributs = plage.mid(debut, fin_ouverture - debut);
    EXPECT_TRUE(attributs.contains("xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\""));
    // The range must start at A1 and span 8 columns and nb_rangees rows; a range with more rows
    // than the caller counted fails here.
    EXPECT_TRUE(attributs.contains(" Cols=\"8\""));
    EXPECT_TRUE(attributs.contains(" Rows=\"" + QByteArray::number(qulonglong(nb_rangees)) + "\""));
    EXPECT_TRUE(attributs.contains(" BaseCol=\"0\" BaseRow=\"0\""));
    // The range's content is wrapped in a workbook of one sheet named Feuille1, with the Gnumeric
    // namespace declared both as gnm and as the default.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" "
           "xmlns=\"http://www.gnumeric.org/v10.dtd\"><gnm:SheetNameIndex><gnm:SheetName>"
           "Feuille1</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet><gnm:Name>"
           "Feuille1</gnm:Name><gnm:MaxCol>256</gnm:MaxCol><gnm:MaxRow>65536</gnm:MaxRow>" +
           plage.mid(fin_ouverture + 1, fermeture - fin_ouverture - 1) +
           "</gnm:Sheet></gnm:Sheets></gnm:Workbook>\n";
}

// Starts ssconvert turning a Gnumeric file into another, with a home of its
// own (Gnumeric keeps its settings there).
std::unique_ptr<QProcess> lance_ssconvert(const std::string& ssconvert, const std::string& maison,
                                          const std::string& source, const std::string& sortie,
                                          const QStringList& options) {
    auto processus = std::make_unique<QProcess>();
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // As lance_import does for soffice, HOME and the locale are set; no profile argument is given
    // here.
    environnement.insert("HOME", QString::fromStdString(maison));
    environnement.insert("LC_ALL", "fr_FR.UTF-8");
    environnement.insert("LANG", "fr_FR.UTF-8");
    environnement.insert("LANGUAGE", "fr");
    processus->setProcessEnvironment(environnement);
    processus->setProcessChannelMode(QProcess::MergedChannels);
    processus->start(
        QString::fromStdString(ssconvert),
        options + QStringList{QString::fromStdString(source), QString::fromStdString(sortie)});
    return processus;
}

// A name holding a TAB, CR or LF, which the list shows as U+FFFD.
bool separateur_dans(const std::string& nom) {
    // TAB, CR and LF are the separators that colonnes and lignes_presse_papier cut at.
    return nom.find_first_of("\t\r\n") != std::string::npos;
}

// The rows of Gnumeric's CSV export: commas, cells in double quotes when
// they need them, inner quotes doubled.
std::vector<std::vector<std::string>> lit_csv(const std::string& texte) {
    // Starts with one open row; each newline outside quotes closes the current cell and opens a
    // new row.
    std::vector<std::vector<std::string>> rangees(1);
    std::string cellule;
    bool entre_guillemets = false;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (entre_guillemets) {
            // Inside quotes a doubled quote gives one literal quote, and commas and newlines are
            // kept as text.
            if (c == '"' && i + 1 < texte.size() && texte[i + 1] == '"') {
                cellule += '"';
                ++i;
            } else if (c == '"') {
                entre_guillemets = false;
            } else {
                cellule += c;
            }
        } else if (c == '"') {
            entre_guillemets = true;
        } else if (c == ',') {
            rangees.back().push_back(cellule);
            cellule.clear();
        } else if (c == '\n') {
            rangees.back().push_back(cellule);
            cellule.clear();
            rangees.emplace_back();
        } else if (c != '\r') {
            cellule += c;
        }
    }
    // The last cell is kept unless the text ended with a newline, whose empty row is removed:
    // "a,b\n" gives one row of two cells, and empty text gives no rows.
    if (!cellule.empty() || !rangees.back().empty())
        rangees.back().push_back(cellule);
    else
        rangees.pop_back();
    return rangees;
}

// Each entry is a path under videos with two expected parts; a path ending in '/' is a folder.
std::vector<TNom> noms_delicats() {
    const std::string u_fffd = "\xEF\xBF\xBD";
    // A 240-digit name and 120 repetitions of a two-byte sequence (240 bytes) make the long names.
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
        // What Gnumeric would read as a number, a date, a time, a boolean,
        // a formula or a reference, or would trim, when typed.
        {"007.mkv", "007", ".mkv"},
        {"'quote.mkv", "'quote", ".mkv"},
        {"TRUE.mkv", "TRUE", ".mkv"},
        {"-x.mkv", "-x", ".mkv"},
        {"@x.mkv", "@x", ".mkv"},
        {"=SOMME(1;2).mkv", "=SOMME(1;2)", ".mkv"},
        {"1 1-2.mkv", "1 1-2", ".mkv"},
        // TAB, CR and LF, shown as U+FFFD: the links still reach the file.
        {"a\tb.mkv", "a" + u_fffd + "b", ".mkv"},
        {"c\nd.mkv", "c" + u_fffd + "d", ".mkv"},
        {"e\rf.avi", "e" + u_fffd + "f", ".avi"},
    };

    return noms;
}

std::vector<TNom> plante_noms_delicats(const TArbre& arbre) {
    std::vector<TNom> noms = noms_delicats();
    // These two names are added here only, both to the planted files and to the returned list, not
    // to noms_delicats().
    noms.push_back({"del\x7Fx.mkv", "del\x7Fx", ".mkv"});
    noms.push_back({"trunc\xE2\x82.mkv", "trunc\xE2\x82", ".mkv"});
    // videos/01 is made first because several names lie inside it; the entry ending in '/' is that
    // folder and gets no file.
    arbre.dossier("videos/01");
    for (const TNom& nom : noms) {
        // The entry whose E is "grand" gets 1572864000 bytes (1500 MiB), sparse as TArbre::fichier
        // makes it; every other file is empty.
        if (nom.chemin.back() != '/')
            arbre.fichier("videos/" + nom.chemin, nom.E == "grand" ? 1572864000 : 0);
    }
    return noms;
}

std::unique_ptr<TForm1> fenetre_apres_traiter(const TArbre& programme, const TArbre& arbre) {
    // The window is opened on the videos folder through ~korvex.rep, as TFenetreSur does.
    programme.dernier_rep(arbre.windows("videos"));
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->RadioGroup_que_fic_ou_non->fixe_index(1);
    fenetre->CheckBox_taille_limite_inf->setChecked(false);
    // The answerer exists before the click, so the box the run shows is answered and the click
    // returns; exactly one box is expected.
    TRepondeur repondeur;
    fenetre->SpeedButton1->click();
    EXPECT_EQ(repondeur.boites().size(), 1u);
    return fenetre;
}
