#include "engine/fichier_catalogue.h"

#include "platform/chemins/chemins.h"
#include "platform/systeme/fichiers_texte.h"

#include <algorithm>
#include <cctype>

std::optional<TFormatCatalogue> format_du_fichier(const std::string& chemin_hote) {
    const auto point = chemin_hote.find_last_of("./");
    if (point == std::string::npos || chemin_hote[point] != '.') {
        return std::nullopt;
    }
    std::string extension = chemin_hote.substr(point + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "tsv") {
        return TFormatCatalogue::texte;
    }
    if (extension == "html") {
        return TFormatCatalogue::html;
    }
    if (extension == "xlsx") {
        return TFormatCatalogue::xlsx;
    }
    if (extension == "ods") {
        return TFormatCatalogue::ods;
    }
    return std::nullopt;
}

void enregistre_catalogue(const std::string& chemin_hote, TFormatCatalogue format,
                          const std::vector<std::string>& lignes, const TCheminsReels&) {
    if (format != TFormatCatalogue::texte) {
        throw TErreurEnregistrement("Format de fichier non disponible : " + chemin_hote);
    }
    // The plain text ends every line with CR LF; the one-line store adds the
    // last one itself.
    std::string texte = texte_presse_papier(lignes);
    if (texte.size() >= 2) {
        texte.resize(texte.size() - 2);
    }
    if (lignes.empty() || !ecrit_ligne_crlf(chemin_windows(chemin_hote), texte)) {
        throw TErreurEnregistrement("Impossible d'enregistrer le catalogue dans " + chemin_hote);
    }
}
