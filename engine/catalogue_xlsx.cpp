#include "engine/catalogue_xlsx.h"

#include "engine/mise_en_forme_xlsx.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace {

// The longest hyperlink Excel keeps, and the most hyperlinks of one sheet
// (libxlsxwriter refuses more).
constexpr std::size_t longueur_lien_maximum = 2079;
constexpr std::size_t nb_liens_maximum = 65530;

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
    default:
        // The file's own failure (a full disk, a share gone) left its errno.
        return errno != 0 ? errno : EIO;
    }
}

} // namespace

int ecrit_classeur_xlsx(const std::string& hote, const std::vector<std::string>& lignes,
                        const TCheminsReels& chemins_reels, const TOctetsLignes& octets) {
    // The header takes the first row.
    if (lignes.size() >= LXW_ROW_MAX) {
        return erreur_trop_de_lignes;
    }
    errno = 0;
    lxw_workbook* classeur = workbook_new(hote.c_str());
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
    if (erreur != 0) {
        // Nothing more is written; the workbook is freed all the same.
        workbook_close(classeur);
        return erreur;
    }
    errno = 0;
    return erreur_de(workbook_close(classeur));
}
