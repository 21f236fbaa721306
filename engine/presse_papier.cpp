// The plain text and the HTML table of the clipboard.
#include "engine/presse_papier.h"

#include "engine/mise_en_forme_catalogue.h"
#include "engine/texte_xml.h"

#include "platform/chemins/chemins.h"
#include "platform/texte/texte.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

namespace {

constexpr std::size_t nb_colonnes = 8;

std::vector<std::string_view> colonnes(std::string_view ligne) {
    std::vector<std::string_view> resultat;
    std::size_t debut = 0;
    for (std::size_t tab = ligne.find('\t'); tab != std::string_view::npos;
         debut = tab + 1, tab = ligne.find('\t', debut)) {
        resultat.push_back(ligne.substr(debut, tab - debut));
    }
    resultat.push_back(ligne.substr(debut));
    return resultat;
}

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

bool lettre_ascii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blanks a spreadsheet passes over inside a number: the space, the no-break
// space and the narrow no-break space (the French thousands separators).
std::size_t longueur_blanc(std::string_view texte, std::size_t i) {
    for (std::string_view blanc :
         {std::string_view(" "), std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")}) {
        if (texte.substr(i, blanc.size()) == blanc) {
            return blanc.size();
        }
    }
    return 0;
}

// Lower case of a word: a-z, and the accented capitals of Latin-1 (UTF-8
// C3 80 to C3 9E) that month names use.
std::string minuscules(std::string_view mot) {
    std::string resultat(mot);
    for (std::size_t i = 0; i < resultat.size(); ++i) {
        char& c = resultat[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '\xC3' && i + 1 < resultat.size()) {
            char& suite = resultat[i + 1];
            const auto octet = static_cast<unsigned char>(suite);
            if (octet >= 0x80 && octet <= 0x9E && octet != 0x97) {
                suite = static_cast<char>(octet + 0x20);
            }
            ++i;
        }
    }
    return resultat;
}

// The words a spreadsheet reads inside a number, a date or a time, in lower
// case: the exponent mark, the T of ISO 8601, the marks of the morning and
// the afternoon (AM, PM, the vorm. and nachm. of German; the a.m. and p.m.
// of Italian are read whole by lu_comme_nombre), and the names of the
// months and of the days and their short forms in French, English, German,
// Spanish, Italian, Portuguese and Dutch (LibreOffice Calc reads those of
// its import language).
bool mot_de_nombre(std::string_view mot) {
    static constexpr std::string_view mots[] = {
        // Marks
        "e", "t", "am", "pm", "vorm", "nachm",
        // French
        "janvier", "janv", "jan", "février", "fevrier", "févr", "fevr", "fév", "fev", "mars", "mar",
        "avril", "avr", "mai", "juin", "juillet", "juil", "août", "aout", "septembre", "sept",
        "sep", "octobre", "oct", "novembre", "nov", "décembre", "decembre", "déc", "dec", "lundi",
        "lun", "mardi", "mercredi", "mer", "jeudi", "jeu", "vendredi", "ven", "samedi", "sam",
        "dimanche", "dim",
        // English
        "january", "february", "feb", "march", "april", "apr", "may", "june", "jun", "july", "jul",
        "august", "aug", "september", "october", "november", "december", "monday", "mon", "tuesday",
        "tue", "wednesday", "wed", "thursday", "thu", "friday", "fri", "saturday", "sat", "sunday",
        "sun",
        // German
        "januar", "jän", "februar", "märz", "mär", "mrz", "juni", "juli", "oktober", "okt",
        "dezember", "dez", "montag", "mo", "dienstag", "di", "mittwoch", "mi", "donnerstag", "do",
        "freitag", "fr", "samstag", "sa", "sonntag", "so",
        // Spanish
        "enero", "ene", "febrero", "marzo", "abril", "abr", "mayo", "junio", "julio", "agosto",
        "ago", "septiembre", "set", "octubre", "noviembre", "diciembre", "dic", "lunes", "martes",
        "miércoles", "mié", "jueves", "jue", "viernes", "vie", "sábado", "sáb", "domingo", "dom",
        // Italian
        "gennaio", "gen", "febbraio", "aprile", "maggio", "mag", "giugno", "giu", "luglio", "lug",
        "settembre", "ottobre", "ott", "dicembre", "lunedì", "martedì", "mercoledì", "giovedì",
        "gio", "venerdì", "sabato", "sab", "domenica",
        // Portuguese
        "janeiro", "fevereiro", "março", "maio", "junho", "julho", "setembro", "outubro", "out",
        "novembro", "dezembro", "segunda", "seg", "terça", "ter", "quarta", "qua", "quinta", "qui",
        "sexta", "sex", "feira",
        // Dutch
        "januari", "februari", "maart", "mrt", "mei", "augustus", "ma", "maandag", "dinsdag",
        "woensdag", "wo", "donderdag", "vrijdag", "vr", "zaterdag", "za", "zondag", "zo"};
    return std::find(std::begin(mots), std::end(mots), minuscules(mot)) != std::end(mots);
}

// Spaces aside, a digit and nothing but digits, the signs of numbers, dates
// and times, the euro and dollar signs (R$ too) and the words of
// mot_de_nombre.
bool lu_comme_nombre(std::string_view texte) {
    static constexpr std::string_view signes = ",.:/-+%()$";
    static constexpr std::string_view euro = "\xE2\x82\xAC";
    bool a_chiffre = false;
    std::size_t i = 0;
    while (i < texte.size()) {
        const char c = texte[i];
        if (const std::size_t blanc = longueur_blanc(texte, i); blanc > 0) {
            i += blanc;
        } else if (chiffre(c)) {
            a_chiffre = true;
            ++i;
        } else if (signes.find(c) != std::string_view::npos) {
            ++i;
        } else if (texte.substr(i, euro.size()) == euro) {
            i += euro.size();
        } else if (lettre_ascii(c) || static_cast<unsigned char>(c) >= 0x80) {
            std::size_t fin = i;
            while (fin < texte.size() && longueur_blanc(texte, fin) == 0 &&
                   texte.substr(fin, euro.size()) != euro &&
                   (lettre_ascii(texte[fin]) || static_cast<unsigned char>(texte[fin]) >= 0x80)) {
                ++fin;
            }
            const std::string mot = minuscules(texte.substr(i, fin - i));
            if ((mot == "a" || mot == "p") && minuscules(texte.substr(fin, 3)) == ".m.") {
                fin += 3;
            } else if (mot == "r" && fin < texte.size() && texte[fin] == '$') {
                // R$, the real.
            } else if (!mot_de_nombre(mot)) {
                return false;
            }
            i = fin;
        } else {
            return false;
        }
    }
    return a_chiffre;
}

// The booleans of French, English, German, Spanish, Italian, Portuguese
// and Dutch.
bool booleen(std::string_view texte) {
    static constexpr std::string_view mots[] = {"vrai", "faux",       "true",      "false",
                                                "wahr", "falsch",     "verdadero", "falso",
                                                "vero", "verdadeiro", "waar",      "onwaar"};
    return std::find(std::begin(mots), std::end(mots), minuscules(texte)) != std::end(mots);
}

void ajoute_echappe_html(std::string& html, std::string_view octets) {
    // The text the list shows: a browser or a spreadsheet would read bytes
    // that are no UTF-8 in its own way.
    const std::string texte = texte_affiche(octets);
    // A spreadsheet drops the first space of a cell and joins runs of
    // spaces: each space is written as a character reference, and a cell
    // that begins with a space gets one more.
    if (!texte.empty() && texte.front() == ' ') {
        html += "&#32;";
    }
    for (char c : texte) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case ' ':
            html += "&#32;";
            break;
        default:
            html.push_back(c);
        }
    }
}

// Marked as text for LibreOffice (sdnum) and for Excel (mso-number-format),
// on one line whatever its length.
constexpr std::string_view debut_cellule =
    "<td nowrap style=\"white-space:nowrap;mso-number-format:'\\@'\" sdnum=\"1036;0;@\">";

// The number of column A, unmarked: a spreadsheet keeps it a number, so the
// list sorts back into its order.
constexpr std::string_view debut_cellule_nombre = "<td nowrap style=\"white-space:nowrap\">";

// Gnumeric reads each cell of a page as if it were typed, whatever the
// page says: a leading apostrophe is its mark of a text, which it drops.
// In <noscript hidden> a browser never shows it (a noscript is not drawn
// while scripts run, hidden when they do not), and LibreOffice Calc passes
// a noscript over: both show the exact name.
constexpr std::string_view marque_texte_gnumeric = "<noscript hidden>'</noscript>";

// Whether Gnumeric would read the cell as something other than its text:
// what any spreadsheet would, an error value (#N/A) and a text whose
// apostrophe it would take as its mark, spaces in front passed over.
bool a_proteger_de_gnumeric(std::string_view texte) {
    const std::size_t premier = texte.find_first_not_of(' ');
    return cellule_a_proteger(texte) ||
           (premier != std::string_view::npos && (texte[premier] == '\'' || texte[premier] == '#'));
}

// The clipboard's cell, or the page's (a file), marked for Gnumeric when it
// needs it.
void ajoute_cellule(std::string& html, std::string_view texte, bool page = false) {
    html += debut_cellule;
    if (page && a_proteger_de_gnumeric(texte_affiche(texte))) {
        html += marque_texte_gnumeric;
    }
    ajoute_echappe_html(html, texte);
    html += "</td>";
}

// A whole number as the run writes it: digits, the first not 0.
bool nombre_de_ligne(std::string_view texte) {
    return !texte.empty() && texte.front() != '0' &&
           std::all_of(texte.begin(), texte.end(), chiffre);
}

// The path the row's formula builds: B & C & D & "\" & E & F.
std::string chemin_de_ligne(const std::vector<std::string_view>& cellules) {
    std::string chemin;
    for (std::size_t i = 1; i <= 3; ++i) {
        chemin += cellules[i];
    }
    chemin += '\\';
    chemin += cellules[4];
    chemin += cellules[5];
    return chemin;
}

// The host path of the row's file: that of the path the run recorded for the
// line, else that of the path its cells join.
std::optional<std::string> hote_de_ligne(const std::string& ligne, const std::string& chemin,
                                         const TCheminsReels& chemins_reels) {
    const auto reel = chemins_reels.find(ligne);
    return chemin_hote(reel != chemins_reels.end() ? reel->second : chemin);
}

void ajoute_lien(std::string& html, const std::string& ligne,
                 const std::vector<std::string_view>& cellules,
                 const TCheminsReels& chemins_reels) {
    const std::string chemin = chemin_de_ligne(cellules);
    const std::optional<std::string> hote = hote_de_ligne(ligne, chemin, chemins_reels);
    if (!hote) {
        // A drive this machine does not know (the line was edited): the
        // path is shown, with nothing to open.
        ajoute_cellule(html, chemin);
        return;
    }
    html += debut_cellule;
    html += "<a href=\"";
    html += url_fichier(*hote);
    html += "\">";
    ajoute_echappe_html(html, chemin);
    html += "</a></td>";
}

// A cell of Gnumeric's form, TAB, LF and CR kept: Gnumeric keeps them in a
// cell.
void ajoute_cellule_gnumeric(std::string& xml, std::size_t rangee, std::size_t colonne,
                             std::string_view type, std::string_view texte) {
    if (texte.empty()) {
        return;
    }
    xml += "<gnm:Cell Row=\"" + std::to_string(rangee) + "\" Col=\"" + std::to_string(colonne) +
           "\" ValueType=\"";
    xml += type;
    xml += "\">";
    ajoute_texte_xml(xml, texte, {"", true});
    xml += "</gnm:Cell>\n";
}

// Gnumeric's value types: a number, a string.
constexpr std::string_view type_nombre = "40";
constexpr std::string_view type_chaine = "60";

} // namespace

bool cellule_a_proteger(std::string_view texte) {
    if (texte.empty()) {
        return false;
    }
    // Spaces in front are passed over: " +336" is read as a number too.
    static constexpr std::string_view debuts = "=+-@\"";
    const std::size_t premier = texte.find_first_not_of(' ');
    return (premier != std::string_view::npos &&
            debuts.find(texte[premier]) != std::string_view::npos) ||
           booleen(texte) || lu_comme_nombre(texte);
}

std::string cellule_protegee(std::string_view texte) {
    std::string resultat = "=\"";
    for (char c : texte) {
        if (c == '"') {
            resultat.push_back('"');
        }
        resultat.push_back(c);
    }
    resultat.push_back('"');
    return resultat;
}

std::string texte_presse_papier(const std::vector<std::string>& lignes) {
    std::string texte;
    for (const std::string& octets : lignes) {
        // The text the list shows, which a program reading the clipboard
        // gets anyway.
        const std::string ligne = texte_affiche(octets);
        const std::vector<std::string_view> cellules = colonnes(ligne);
        const bool a_proteger =
            cellules.size() == nb_colonnes &&
            std::any_of(cellules.begin() + 1, cellules.begin() + 6, cellule_a_proteger);
        if (!a_proteger) {
            texte += ligne;
        } else {
            for (std::size_t i = 0; i < cellules.size(); ++i) {
                if (i > 0) {
                    texte.push_back('\t');
                }
                const bool colonne_b_a_f = i >= 1 && i <= 5;
                if (colonne_b_a_f && cellule_a_proteger(cellules[i])) {
                    texte += cellule_protegee(cellules[i]);
                } else {
                    texte += cellules[i];
                }
            }
        }
        texte += "\r\n";
    }
    return texte;
}

namespace {

// The table of the clipboard, or of the page kept as a file: the page has
// the header row, and its cells are marked for Gnumeric.
std::string table_html(const std::vector<std::string>& lignes, const TCheminsReels& chemins_reels,
                       bool page) {
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=utf-8\"></head><body><table>\n";
    if (page) {
        html += "<tr>";
        for (std::size_t i = 0; i < nb_colonnes; ++i) {
            html += "<th>";
            html += titres_colonnes[i];
            html += "</th>";
        }
        html += "</tr>\n";
    }
    for (const std::string& ligne : lignes) {
        const std::vector<std::string_view> cellules = colonnes(ligne);
        html += "<tr>";
        if (cellules.size() == nb_colonnes) {
            if (nombre_de_ligne(cellules[0])) {
                html += debut_cellule_nombre;
                html += cellules[0];
                html += "</td>";
            } else {
                ajoute_cellule(html, cellules[0], page);
            }
            for (std::size_t i = 1; i + 1 < nb_colonnes; ++i) {
                ajoute_cellule(html, cellules[i], page);
            }
            ajoute_lien(html, ligne, cellules, chemins_reels);
        } else {
            for (std::string_view cellule : cellules) {
                ajoute_cellule(html, cellule, page);
            }
        }
        html += "</tr>\n";
    }
    html += "</table></body></html>\n";
    return html;
}

} // namespace

std::string html_presse_papier(const std::vector<std::string>& lignes,
                               const TCheminsReels& chemins_reels) {
    return table_html(lignes, chemins_reels, false);
}

std::string page_html_catalogue(const std::vector<std::string>& lignes,
                                const TCheminsReels& chemins_reels) {
    return "<!DOCTYPE html>\n" + table_html(lignes, chemins_reels, true);
}

std::string gnumeric_presse_papier(const std::vector<std::string>& lignes,
                                   const TCheminsReels& chemins_reels) {
    std::string cellules_xml;
    std::string styles_xml;
    std::size_t largeur = 1;
    for (std::size_t r = 0; r < lignes.size(); ++r) {
        const std::vector<std::string_view> cellules = colonnes(lignes[r]);
        largeur = std::max(largeur, cellules.size());
        if (cellules.size() != nb_colonnes) {
            for (std::size_t c = 0; c < cellules.size(); ++c) {
                ajoute_cellule_gnumeric(cellules_xml, r, c, type_chaine, cellules[c]);
            }
            continue;
        }
        ajoute_cellule_gnumeric(cellules_xml, r, 0,
                                nombre_de_ligne(cellules[0]) ? type_nombre : type_chaine,
                                cellules[0]);
        for (std::size_t c = 1; c + 1 < nb_colonnes; ++c) {
            ajoute_cellule_gnumeric(cellules_xml, r, c, type_chaine, cellules[c]);
        }
        const std::string chemin = chemin_de_ligne(cellules);
        ajoute_cellule_gnumeric(cellules_xml, r, nb_colonnes - 1, type_chaine, chemin);
        if (const std::optional<std::string> hote =
                hote_de_ligne(lignes[r], chemin, chemins_reels)) {
            const std::string rangee = std::to_string(r);
            styles_xml += "<gnm:StyleRegion startCol=\"7\" startRow=\"" + rangee +
                          "\" endCol=\"7\" endRow=\"" + rangee +
                          "\"><gnm:Style><gnm:HyperLink type=\"GnmHLinkURL\" target=\"" +
                          url_fichier(*hote) + "\"/></gnm:Style></gnm:StyleRegion>\n";
        }
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" "
                      "xmlns=\"http://www.gnumeric.org/v10.dtd\" Cols=\"" +
                      std::to_string(largeur) + "\" Rows=\"" +
                      std::to_string(std::max<std::size_t>(lignes.size(), 1)) +
                      "\" BaseCol=\"0\" BaseRow=\"0\">\n";
    if (!styles_xml.empty()) {
        xml += "<gnm:Styles>\n" + styles_xml + "</gnm:Styles>\n";
    }
    xml += "<gnm:Cells>\n" + cellules_xml + "</gnm:Cells>\n</gnm:ClipboardRange>\n";
    return xml;
}

std::vector<TCelluleCatalogue> rangee_catalogue(const std::string& ligne,
                                                const TCheminsReels& chemins_reels) {
    const std::vector<std::string_view> cellules = colonnes(ligne);
    std::vector<TCelluleCatalogue> rangee;
    rangee.reserve(cellules.size());
    for (std::string_view cellule : cellules) {
        rangee.push_back({texte_affiche(cellule), false, {}});
    }
    if (cellules.size() == nb_colonnes) {
        rangee[0].nombre = nombre_de_ligne(cellules[0]);
        const std::string chemin = chemin_de_ligne(cellules);
        rangee[nb_colonnes - 1].texte = texte_affiche(chemin);
        if (const std::optional<std::string> hote = hote_de_ligne(ligne, chemin, chemins_reels)) {
            rangee[nb_colonnes - 1].lien = url_fichier(*hote);
        }
    }
    return rangee;
}

std::string url_fichier(const std::string& chemin_hote) {
    static constexpr char hexa[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : chemin_hote) {
        const auto octet = static_cast<unsigned char>(c);
        if (lettre_ascii(c) || chiffre(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(hexa[octet >> 4]);
            url.push_back(hexa[octet & 0x0F]);
        }
    }
    return url;
}
