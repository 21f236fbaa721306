#pragma once
// Reading back what LibreOffice Calc and Gnumeric make of the catalogue: the
// headless imports, the sheets they write, and the tree of tricky names the
// catalogue is made of.
#include "outils_fenetre.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// What the sheet holds in one cell.
struct TCellule {
    std::string type; // office:value-type: "string", "float", "date"...
    std::string texte;
    std::string lien;    // xlink:href of a link in the cell
    std::string formule; // table:formula
    std::string valeur;  // office:value of a number
};
using TFeuille = std::vector<std::vector<TCellule>>;

// The first table of a flat ODF spreadsheet.
TFeuille lit_feuille(const QString& chemin);

// The host path a link of the sheet names (relative links from the sheet's
// folder).
std::string chemin_du_lien(const std::string& lien, const std::string& dossier_feuille);

// The text a cell of Memo2 shows: bytes that are no UTF-8 become U+FFFD.
std::string montre(const std::string& octets);

std::vector<std::string> colonnes(const std::string& ligne);

std::string en_minuscules(std::string texte);

// Starts soffice converting `source` to a flat ODF sheet in `sortie`, with a
// profile and a home folder of its own under `travail`.
std::unique_ptr<QProcess> lance_import(const std::string& soffice, const std::string& travail,
                                       const std::string& source, const QString& filtre,
                                       const std::string& sortie);

bool ecrit(const std::string& chemin, const QByteArray& octets);

// Waits for an import and says how it ended.
void attend(QProcess& processus, const char* nom);

// What Gnumeric holds in one cell: its value type (40 a number, 60 a
// string), its text, and the target of a hyperlink over it.
struct TCelluleGnumeric {
    std::string type, texte, lien;
};

// The cells of the first sheet of an uncompressed Gnumeric file.
std::vector<std::vector<TCelluleGnumeric>> lit_gnumeric(const QByteArray& octets);

// Gnumeric's clipboard range as a workbook of one sheet.
QByteArray classeur_de_presse_papier(const QByteArray& plage, std::size_t nb_rangees);

// Starts ssconvert turning a Gnumeric file into another, with a home of its
// own; `options` go before the files (an export type, say).
std::unique_ptr<QProcess> lance_ssconvert(const std::string& ssconvert, const std::string& maison,
                                          const std::string& source, const std::string& sortie,
                                          const QStringList& options = {});

// One entry of the tree, and the cells B to G the catalogue gives it.
struct TNom {
    std::string chemin; // host path under "videos", a folder ending in "/"
    std::string E, F;   // as the list shows them
};

// The rows of Gnumeric's CSV export (Gnumeric_stf:stf_csv): it keeps every
// character of a cell, a DEL included, which Gnumeric's own XML writer drops.
std::vector<std::vector<std::string>> lit_csv(const std::string& texte);

// The tricky names of the catalogue: what a spreadsheet would read as a
// number, a date, a formula, or trim; bytes that are no UTF-8; TAB, CR and
// LF, shown as U+FFFD.
std::vector<TNom> noms_delicats();

// noms_delicats(), with a DEL and a UTF-8 sequence cut at the end of a name
// besides (the list shows U+007F, and one U+FFFD for each byte cut), made
// under "videos" in `arbre` ("grand" a sparse file of 1.5 Go).
std::vector<TNom> plante_noms_delicats(const TArbre& arbre);

// A window that remembers `videos` of `arbre`, after "Traiter" listed its
// files and folders without a size floor (one result box, closed).
std::unique_ptr<TForm1> fenetre_apres_traiter(const TArbre& programme, const TArbre& arbre);

// A name holding a TAB, CR or LF, which the list shows as U+FFFD.
bool separateur_dans(const std::string& nom);
