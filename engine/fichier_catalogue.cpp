/*
 * Writes the catalogue in one of four formats chosen from the file's extension and turns any
 * failure into a French message. Each writer returns 0 or an errno-like code, the workbook's own
 * codes included, and enregistre_catalogue hands a nonzero code to echec, which throws
 * TErreurEnregistrement with the text from raison. examine_destination checks the folder
 * beforehand with stat and faccessat only, and message_destination words its result with the same
 * causes.
 */
#include "engine/fichier_catalogue.h"

#include "engine/catalogue_ods.h"
#include "engine/catalogue_xlsx.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/fichiers_texte.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a file could not be written, in the user's words.
std::string raison(int erreur) {
    switch (erreur) {
    case erreur_cellule_trop_longue:
        return "une cellule dépasse ce qu'un classeur .xlsx peut contenir (32 767 caractères, "
               "16 384 colonnes)";
    case erreur_trop_de_lignes:
        return "le catalogue dépasse le nombre de lignes d'un classeur .xlsx (1 048 576)";
    case erreur_classeur_incomplet:
        return "le classeur .xlsx n'a pas pu être écrit en entier";
    case ENOSPC:
        return "le disque est plein";
    case EDQUOT:
        return "le quota de disque est atteint";
    case EROFS:
        return "le disque est en lecture seule";
    case EACCES:
    case EPERM:
        return "l'accès est refusé";
    case ENOENT:
        return "le dossier n'existe pas";
    case ENOTDIR:
        return "le chemin ne mène pas à un dossier";
    case EISDIR:
        return "ce nom est celui d'un dossier ou d'un périphérique";
    case ENAMETOOLONG:
        return "le nom est trop long";
    case EFBIG:
        return "le fichier serait trop grand";
    case ENOMEM:
        return "la mémoire manque";
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ETIMEDOUT:
    case ENODEV:
    case ENXIO:
        return "le disque ou le partage ne répond plus";
    default:
        // An unlisted code is shown by its number.
        return "erreur système " + std::to_string(erreur);
    }
}

[[noreturn]] void echec(const std::string& chemin_hote, int erreur) {
    throw TErreurEnregistrement("Le catalogue n'a pas pu être enregistré dans « " + chemin_hote +
                                " » : " + raison(erreur) + ".");
}

} // namespace

std::optional<TFormatCatalogue> format_du_fichier(const std::string& chemin_hote) {
    // The last dot or slash: when a slash comes last the name has no dot, so "/a.b/cat" has no
    // form; "/x/Films.XLSX" gives "xlsx" after lowering, and a name ending in a dot gives an empty
    // extension and no form.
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
                          const std::vector<std::string>& lignes,
                          const TCheminsReels& chemins_reels, const TOctetsLignes& octets) {
    int erreur = 0;
    switch (format) {
    case TFormatCatalogue::texte:
        erreur = remplace_par_octets(chemin_hote, texte_presse_papier(lignes));
        break;
    case TFormatCatalogue::html:
        erreur = remplace_par_octets(chemin_hote, page_html_catalogue(lignes, chemins_reels));
        break;
    case TFormatCatalogue::xlsx:
        // libxlsxwriter opens the file by its name: it writes the new file
        // beside the chosen one, whose descriptor stays open to flush it.
        erreur = remplace_fichier(chemin_hote, [&](int, const std::string& temporaire) {
            return ecrit_classeur_xlsx(temporaire, lignes, chemins_reels, octets);
        });
        break;
    case TFormatCatalogue::ods:
        if (const std::optional<std::string> classeur =
                classeur_ods(lignes, chemins_reels, octets)) {
            erreur = remplace_par_octets(chemin_hote, *classeur);
        } else {
            // A failed ODS build is reported as lack of memory, and nothing is written then.
            erreur = ENOMEM;
        }
        break;
    }
    if (erreur != 0) {
        echec(chemin_hote, erreur);
    }
}

int examine_destination(const std::string& chemin_hote) {
    const auto barre = chemin_hote.rfind('/');
    // "cat.tsv" gives ".", "/cat.tsv" gives "/" and "/a/b/cat.tsv" gives "/a/b".
    const std::string dossier = barre == std::string::npos ? "."
                                : barre == 0               ? "/"
                                                           : chemin_hote.substr(0, barre);
    struct stat etat {};
    if (::stat(dossier.c_str(), &etat) != 0) {
        // A missing folder returns ENOENT here, which raison words as a folder that does not
        // exist.
        return errno;
    }
    if (!S_ISDIR(etat.st_mode)) {
        return ENOTDIR;
    }
    // The new file is made in the folder, then renamed there.
    if (::faccessat(AT_FDCWD, dossier.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return errno;
    }
    // A name that does not exist yet, or exists as something other than a folder, is accepted;
    // only a folder under that name is refused.
    if (::stat(chemin_hote.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode)) {
        return EISDIR;
    }
    return 0;
}

std::string message_destination(const std::string& chemin_hote, int erreur) {
    // Worded in the future tense, as the check comes before any writing; the cause is the same
    // raison text.
    return "Le catalogue ne pourra pas être enregistré dans « " + chemin_hote +
           " » : " + raison(erreur) + ".";
}
