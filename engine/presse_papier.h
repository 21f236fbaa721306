#pragma once
// The forms of the final list on the clipboard, built from the lines of
// Memo2 as they are now: the plain text a spreadsheet imports as text
// columns, an HTML table for the spreadsheets that take HTML first
// (LibreOffice Calc), and Gnumeric's own clipboard format, which Gnumeric
// takes before any other and whose cells are typed, so that no name is read
// as a number, a date or a formula there.
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Whether a spreadsheet would read the text of a cell as something other
// than that same text: a formula, a number, a date, a time, a boolean.
bool cellule_a_proteger(std::string_view texte);

// ="..." with the inner double quotes doubled: the cell pastes as the exact
// text, never as a live formula.
std::string cellule_protegee(std::string_view texte);

// Every line, as the list shows it (texte_affiche: each byte that is no
// UTF-8 as U+FFFD), followed by CR LF. In a line of the eight columns A to
// H, the cells B to F that a spreadsheet would not keep as text are written
// as ="..."; every other character is the line's own.
std::string texte_presse_papier(const std::vector<std::string>& lignes);

// For the lines whose file is not the one their cells join (a name holding
// a TAB, CR or LF, which the list shows as U+FFFD): each such line of Memo2,
// as the run wrote it, and the Windows path text of its file, real bytes
// included. A line edited since is no longer found and links to what its
// cells join.
using TCheminsReels = std::map<std::string, std::string>;

// One HTML table, a row per line, every cell marked as text and kept on one
// line, its text as the list shows it. In a line of the eight columns, A is left unmarked so that
// its number stays a number, and H is a link to the entry's file on this machine, shown as the path
// its formula builds; a line of any other shape gives its TAB-separated pieces as text cells.
std::string html_presse_papier(const std::vector<std::string>& lignes,
                               const TCheminsReels& chemins_reels = {});

// The same table as a page of its own (the .html file): the doctype, a
// header row of th cells naming the columns A to H, and each cell that
// Gnumeric would not read as its text (it reads the cells of a page as if
// they were typed: =1+1 as 2, 007 as 7) given Gnumeric's mark of a text,
// hidden from a browser and passed over by LibreOffice Calc.
std::string page_html_catalogue(const std::vector<std::string>& lignes,
                                const TCheminsReels& chemins_reels = {});

// The same table as Gnumeric's clipboard range (application/x-gnumeric): A
// a number, every other cell a string, H with a hyperlink to the file. The
// cells hold the text the list shows; what XML cannot carry (control
// characters, U+FFFE, U+FFFF) is U+FFFD there. The links keep the raw bytes.
std::string gnumeric_presse_papier(const std::vector<std::string>& lignes,
                                   const TCheminsReels& chemins_reels = {});

// One cell of a line as the forms lay it out: its text as the list shows
// it, whether it is the row's number, and the URL of its link if it has one.
struct TCelluleCatalogue {
    std::string texte;
    bool nombre = false;
    std::string lien;
};

// The cells of one line, as the HTML table gives them: in a line of the
// eight columns, A is a number when it is one, B to G are the line's texts
// and H is the path the formula builds, with a link to the entry's file; a
// line of any other shape gives its TAB-separated pieces as text.
std::vector<TCelluleCatalogue> rangee_catalogue(const std::string& ligne,
                                                const TCheminsReels& chemins_reels = {});

// "file://" and the host path, every byte but the unreserved ones and the
// slash percent-encoded.
std::string url_fichier(const std::string& chemin_hote);
