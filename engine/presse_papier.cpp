// The plain text and the HTML table of the clipboard.
#include "engine/presse_papier.h"

#include "platform/chemins.h"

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

// The words a spreadsheet reads inside a number, a date or a time: the
// exponent mark, AM and PM, the T of ISO 8601, and the names of the months
// and of the days and their short forms, in French and in English.
bool mot_de_nombre(std::string_view mot) {
    static constexpr std::string_view mots[] = {
        "e",        "am",        "pm",       "janvier", "janv",      "jan",       "février",
        "fevrier",  "févr",      "fevr",     "fév",     "fev",       "mars",      "mar",
        "avril",    "avr",       "mai",      "juin",    "juillet",   "juil",      "août",
        "aout",     "septembre", "sept",     "sep",     "octobre",   "oct",       "novembre",
        "nov",      "décembre",  "decembre", "déc",     "dec",       "january",   "february",
        "feb",      "march",     "april",    "apr",     "may",       "june",      "jun",
        "july",     "jul",       "august",   "aug",     "september", "october",   "november",
        "december", "t",         "lundi",    "lun",     "mardi",     "mercredi",  "mer",
        "jeudi",    "jeu",       "vendredi", "ven",     "samedi",    "sam",       "dimanche",
        "dim",      "monday",    "mon",      "tuesday", "tue",       "wednesday", "wed",
        "thursday", "thu",       "friday",   "fri",     "saturday",  "sat",       "sunday",
        "sun"};
    return std::find(std::begin(mots), std::end(mots), minuscules(mot)) != std::end(mots);
}

// Spaces aside, a digit and nothing but digits, the signs of numbers, dates
// and times, the euro sign and the words of mot_de_nombre.
bool lu_comme_nombre(std::string_view texte) {
    static constexpr std::string_view signes = ",.:/-+%()";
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
            if (!mot_de_nombre(texte.substr(i, fin - i))) {
                return false;
            }
            i = fin;
        } else {
            return false;
        }
    }
    return a_chiffre;
}

bool booleen(std::string_view texte) {
    const std::string bas = minuscules(texte);
    return bas == "vrai" || bas == "faux" || bas == "true" || bas == "false";
}

void ajoute_echappe_html(std::string& html, std::string_view texte) {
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

void ajoute_cellule(std::string& html, std::string_view texte) {
    html += debut_cellule;
    ajoute_echappe_html(html, texte);
    html += "</td>";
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

void ajoute_lien(std::string& html, const std::vector<std::string_view>& cellules) {
    const std::string chemin = chemin_de_ligne(cellules);
    const std::optional<std::string> hote = chemin_hote(chemin);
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
    for (const std::string& ligne : lignes) {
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

std::string html_presse_papier(const std::vector<std::string>& lignes) {
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=utf-8\"></head><body><table>\n";
    for (const std::string& ligne : lignes) {
        const std::vector<std::string_view> cellules = colonnes(ligne);
        html += "<tr>";
        if (cellules.size() == nb_colonnes) {
            for (std::size_t i = 0; i + 1 < nb_colonnes; ++i) {
                ajoute_cellule(html, cellules[i]);
            }
            ajoute_lien(html, cellules);
        } else {
            for (std::string_view cellule : cellules) {
                ajoute_cellule(html, cellule);
            }
        }
        html += "</tr>\n";
    }
    html += "</table></body></html>\n";
    return html;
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
