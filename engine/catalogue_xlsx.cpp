#include "engine/catalogue_xlsx.h"

#include "engine/mise_en_forme_xlsx.h"
#include "engine/relecture_xlsx.h"
#include "platform/texte/nombres_c.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <sys/statvfs.h>

namespace {

// The longest hyperlink Excel keeps, and the most hyperlinks of one sheet
// (libxlsxwriter refuses more).
constexpr std::size_t longueur_lien_maximum = 2079;
constexpr std::size_t nb_liens_maximum = 65530;

// Past them, a link is a HYPERLINK() formula, whose arguments Excel takes
// only up to 255 characters each (a text in a formula, and a link's
// address).
constexpr std::size_t longueur_argument_maximum = 255;

// The longest number of column A a double holds exactly.
constexpr std::size_t chiffres_exacts = 15;

// XML 1.0 cannot hold U+FFFE and U+FFFF: a spreadsheet would drop the whole
// cell. They become U+FFFD, as in Gnumeric's clipboard form. (The control
// characters are written by libxlsxwriter as Excel's _xHHHH_ escapes.)
std::string texte_xml(std::string texte) {
    for (std::string_view interdit :
         {std::string_view("\xEF\xBF\xBE"), std::string_view("\xEF\xBF\xBF")}) {
        for (auto i = texte.find(interdit); i != std::string::npos;
             i = texte.find(interdit, i + 3)) {
            texte.replace(i, 3, "\xEF\xBF\xBD");
        }
    }
    return texte;
}

// An error of libxlsxwriter as an error of the write.
int erreur_de(lxw_error erreur) {
    switch (erreur) {
    case LXW_NO_ERROR:
        return 0;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return erreur_cellule_trop_longue;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return erreur_trop_de_lignes;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return ENOMEM;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // The file's own failure (a full disk, a share gone) left its errno.
        return errno != 0 ? errno : EIO;
    default:
        return erreur_classeur_incomplet;
    }
}

// Why a workbook that libxlsxwriter called written does not read back:
// the failure of one of its files, which it leaves in errno (a full disk,
// a share gone), or else a folder with no room left.
int erreur_de_relecture(int erreur_fichier, const std::string& dossier) {
    switch (erreur_fichier) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case ENOTCONN:
    case ESTALE:
        return erreur_fichier;
    default:
        break;
    }
    struct statvfs volume {};
    if (statvfs(dossier.c_str(), &volume) == 0 && volume.f_bavail == 0) {
        return ENOSPC;
    }
    return erreur_classeur_incomplet;
}

// Whether the formula =HYPERLINK("lien","texte") can carry the link: each
// argument within Excel's limit (in UTF-16 code units, quotes doubled),
// and no control character, which the formula's cached text could not
// hold in the XML.
bool lien_en_formule(const std::string& lien, const std::string& texte) {
    std::size_t unites = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (c < 0x20) {
            return false;
        }
        if ((c & 0xC0) != 0x80) {
            unites += c >= 0xF0 ? 2 : c == '"' ? 2 : 1;
        }
    }
    return lien.size() <= longueur_argument_maximum && unites <= longueur_argument_maximum &&
           lien.find('"') == std::string::npos;
}

std::string formule_lien(const std::string& lien, const std::string& texte) {
    std::string formule = "=HYPERLINK(\"" + lien + "\",\"";
    for (const char c : texte) {
        formule += c;
        if (c == '"') {
            formule += '"';
        }
    }
    return formule + "\")";
}

// The folder libxlsxwriter builds the parts in: the one of the file, so
// that a full disk there is the write's failure, and no other volume (a
// /tmp full or small) is asked for room.
std::string dossier_de(const std::string& hote) {
    const auto barre = hote.find_last_of('/');
    if (barre == std::string::npos) {
        return ".";
    }
    return barre == 0 ? "/" : hote.substr(0, barre);
}

} // namespace

int ecrit_classeur_xlsx(const std::string& hote, const std::vector<std::string>& lignes,
                        const TCheminsReels& chemins_reels, const TOctetsLignes& octets) {
    // The header takes the first row.
    if (lignes.size() >= LXW_ROW_MAX) {
        return erreur_trop_de_lignes;
    }
    std::string dossier = dossier_de(hote);
    lxw_workbook_options options{};
    options.tmpdir = dossier.data();
    errno = 0;
    lxw_workbook* classeur = workbook_new_opt(hote.c_str(), &options);
    if (classeur == nullptr) {
        return errno != 0 ? errno : ENOMEM;
    }
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, "Catalogue");
    int erreur = feuille == nullptr ? ENOMEM : 0;
    TMiseEnFormeXlsx mise_en_forme;
    if (erreur == 0) {
        erreur = erreur_de(met_en_forme_xlsx(classeur, feuille, lignes, octets, mise_en_forme));
    }
    std::size_t nb_liens = 0;
    for (std::size_t r = 0; r < lignes.size() && erreur == 0; ++r) {
        const auto rangee = static_cast<lxw_row_t>(r + 1);
        const std::vector<TCelluleCatalogue> cellules = rangee_catalogue(lignes[r], chemins_reels);
        for (std::size_t c = 0; c < cellules.size() && erreur == 0; ++c) {
            if (c >= LXW_COL_MAX) {
                erreur = erreur_cellule_trop_longue;
                break;
            }
            const auto colonne = static_cast<lxw_col_t>(c);
            const TCelluleCatalogue& cellule = cellules[c];
            const std::string texte = texte_xml(cellule.texte);
            if (cellule.nombre && texte.size() <= chiffres_exacts) {
                erreur = erreur_de(worksheet_write_number(
                    feuille, rangee, colonne, std::strtod(texte.c_str(), nullptr), nullptr));
            } else if (!cellule.lien.empty() && cellule.lien.size() <= longueur_lien_maximum &&
                       nb_liens < nb_liens_maximum) {
                // The URL is percent-encoded already: libxlsxwriter keeps its
                // escapes, and it holds no '#' that would cut it.
                erreur = erreur_de(worksheet_write_url_opt(feuille, rangee, colonne,
                                                           cellule.lien.c_str(), nullptr,
                                                           texte.c_str(), nullptr));
                ++nb_liens;
            } else if (!cellule.lien.empty() && lien_en_formule(cellule.lien, texte)) {
                // The text as the formula's result: a spreadsheet that does
                // not compute it on opening shows it all the same.
                erreur = erreur_de(worksheet_write_formula_str(
                    feuille, rangee, colonne, formule_lien(cellule.lien, texte).c_str(), nullptr,
                    texte.c_str()));
            } else {
                // An empty text writes no cell at all, as a paste leaves it.
                erreur = erreur_de(
                    worksheet_write_string(feuille, rangee, colonne, texte.c_str(), nullptr));
            }
        }
        if (erreur == 0) {
            erreur =
                erreur_de(ecrit_octets_xlsx(feuille, rangee, lignes[r], octets, mise_en_forme));
        }
    }
    // libxlsxwriter writes every part at the close, its numbers with printf:
    // a point before the decimals on this thread, whatever the user's
    // locale (the cells' texts were made before, in it).
    const TNombresC nombres;
    if (erreur == 0 && !nombres.pret()) {
        erreur = ENOMEM;
    }
    if (erreur != 0) {
        // Nothing more is written; the workbook is freed all the same.
        workbook_close(classeur);
        return erreur;
    }
    errno = 0;
    erreur = erreur_de(workbook_close(classeur));
    if (erreur != 0) {
        return erreur;
    }
    const int erreur_fichier = errno;
    return classeur_xlsx_entier(hote) ? 0 : erreur_de_relecture(erreur_fichier, dossier);
}
