#include "engine/mise_en_forme_xlsx.h"

#include "engine/mise_en_forme_catalogue.h"

#include <optional>

lxw_error met_en_forme_xlsx(lxw_workbook* classeur, lxw_worksheet* feuille,
                            const std::vector<std::string>& lignes, const TOctetsLignes& octets,
                            TMiseEnFormeXlsx& mise_en_forme) {
    // Formats belong to the workbook, which frees them with itself.
    lxw_format* titre = workbook_add_format(classeur);
    mise_en_forme.octets = workbook_add_format(classeur);
    // Both are checked before either is used.
    if (titre == nullptr || mise_en_forme.octets == nullptr) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    format_set_bold(titre);
    // Excel's built-in "#,##0" (number 3): each spreadsheet groups by its
    // own locale (a space in French).
    format_set_num_format_index(mise_en_forme.octets, 3);
    const std::array<unsigned, nb_colonnes_fichier> largeurs = largeurs_colonnes(lignes, octets);
    for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
        const auto colonne = static_cast<lxw_col_t>(c);
        const std::string texte(titres_colonnes[c]);
        if (const lxw_error erreur =
                worksheet_write_string(feuille, 0, colonne, texte.c_str(), titre);
            erreur != LXW_NO_ERROR) {
            return erreur;
        }
        if (const lxw_error erreur =
                worksheet_set_column(feuille, colonne, colonne, largeurs[c],
                                     c == nb_colonnes_fichier - 1 ? mise_en_forme.octets : nullptr);
            erreur != LXW_NO_ERROR) {
            return erreur;
        }
    }
    worksheet_freeze_panes(feuille, 1, 0);
    // The header is row 0 and the lines fill rows 1 to n, so the filter ends at row lignes.size():
    // 3 lines give rows 0 to 3.
    return worksheet_autofilter(feuille, 0, 0, static_cast<lxw_row_t>(lignes.size()),
                                static_cast<lxw_col_t>(nb_colonnes_fichier - 1));
}

// A line with no known size writes nothing and is no error.
lxw_error ecrit_octets_xlsx(lxw_worksheet* feuille, lxw_row_t rangee, const std::string& ligne,
                            const TOctetsLignes& octets, const TMiseEnFormeXlsx& mise_en_forme) {
    const std::optional<std::uint64_t> taille = octets_de_ligne(ligne, octets);
    if (!taille) {
        return LXW_NO_ERROR;
    }
    // Exact up to 2^53 bytes (8 Pio); a larger sparse file is rounded, as
    // any spreadsheet holds it.
    return worksheet_write_number(feuille, rangee, static_cast<lxw_col_t>(nb_colonnes_fichier - 1),
                                  static_cast<double>(*taille), mise_en_forme.octets);
}
