// The catalogue line of one retained entry, and the running total caption.
#include "engine/TMoteur.h"
#include "engine/fichier_retenu.h"
#include "engine/octets_lignes.h"
#include "platform/texte/entier.h"
#include "platform/texte/locale.h"

#include <algorithm>
#include <string_view>

namespace {

// A TAB, CR or LF inside a name would split the columns or the lines of the
// list on the clipboard; such a byte is shown as U+FFFD instead, so that every
// entry stays one line of exactly its columns.
bool separateur(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

// Appends a TAB and the column.
void ajoute_colonne(std::string& ligne, std::string_view colonne) {
    ligne.push_back('\t');
    for (char c : colonne) {
        if (separateur(c)) {
            ligne += "\xEF\xBF\xBD";
        } else {
            ligne.push_back(c);
        }
    }
}

// "00" + digit below 10, "0" + two digits below 100, plain from 100 on.
std::string numero_cle(std::int32_t numero) {
    std::string texte = std::to_string(numero);
    if (numero >= 0 && texte.size() < 3) {
        texte.insert(0, 3 - texte.size(), '0');
    }
    return texte;
}

// Whole number with one decimal.
std::string une_decimale(std::uint64_t dixiemes) {
    return std::to_string(dixiemes / 10) + separateur_decimal() + std::to_string(dixiemes % 10);
}

// Tenths of a million, halves rounded up, without adding to `ko`: a total
// may reach the largest 64-bit number.
std::uint64_t dixiemes_de_million(std::uint64_t ko) {
    return ko / 100000 + (ko % 100000 >= 50000 ? 1 : 0);
}

// Where the folder text splits into its parent path and its folder: its last
// backslash, or the drive's colon at a drive root. A colon elsewhere is a byte
// of a name on this system (`Mission: Impossible`, a share's folder), never a
// separator.
std::size_t coupure_dossier(std::string_view texte) {
    const auto barre = texte.rfind('\\');
    if (barre != std::string_view::npos) {
        return barre;
    }
    return texte.size() >= 2 && texte[1] == ':' ? 1 : std::string_view::npos;
}

} // namespace

std::string texte_go(std::uint64_t ko) {
    return une_decimale(dixiemes_de_million(ko));
}

std::string texte_taille(std::uint64_t octets) {
    const std::uint64_t ko = octets / 1024;
    if (ko < 1000) {
        return std::to_string(octets / 1000) + " Ko";
    }
    if (ko < 1000000) {
        return std::to_string((ko + 500) / 1000) + " Mo";
    }
    return une_decimale(dixiemes_de_million(ko)) + " Go";
}

void TMoteur::affiche_total() {
    sorties.Label28(std::to_string(etat.nb_fichiers) + " fichiers  " +
                    texte_go(etat.total_liste_ko) + " Go");
}

void TMoteur::stocke_ligne(const std::string& dossier, const TEntreeRepertoire& entree,
                           int niveau) {
    const std::uint64_t ko = entree.taille / 1024;
    // Computed in 64 bits: a large floor must not wrap.
    const std::int64_t plancher_ko = std::int64_t{StrToInt(reglages.Edit1())} * 1000;
    // A negative floor excludes nothing: every size is above it.
    if (reglages.taille_limite_inf() && plancher_ko >= 0 &&
        ko <= static_cast<std::uint64_t>(plancher_ko)) {
        ++etat.nb_exclus;
        ajoute_ko(etat.total_exclus_ko, ko);
        return;
    }
    ++etat.nb_fichiers;
    // The caption shows the new count beside the total of the entries before
    // this one.
    affiche_total();

    // Columns B to F: drive letter, parent path, folder, name, extension.
    const std::string_view texte = dossier;
    const auto coupure = coupure_dossier(texte);
    const std::string_view parent =
        coupure == std::string_view::npos ? std::string_view() : texte.substr(1, coupure);
    const std::string_view rep =
        coupure == std::string_view::npos ? texte : texte.substr(coupure + 1);
    const std::string extension = extension_nom(entree.nom);
    const std::string_view nom =
        std::string_view(entree.nom).substr(0, entree.nom.size() - extension.size());

    std::string ligne;
    ligne.reserve(dossier.size() + 2 * entree.nom.size() + 40);
    ligne += std::to_string(niveau);
    ligne += '-';
    ligne += numero_cle(etat.nb_fichiers);
    if ((entree.attributs & attr_repertoire) != 0) {
        ligne += "_rep";
    }
    ligne += "\t|";
    ligne += texte.substr(0, 1);
    ajoute_colonne(ligne, parent);
    ajoute_colonne(ligne, rep);
    ajoute_colonne(ligne, nom);
    ajoute_colonne(ligne, extension);
    ajoute_ko(etat.total_liste_ko, ko);
    ligne += '\t';
    ligne += texte_taille(entree.taille);
    if (std::any_of(entree.nom.begin(), entree.nom.end(), separateur) ||
        std::any_of(dossier.begin(), dossier.end(), separateur)) {
        // The line shows U+FFFD where the file's path has its own bytes.
        etat.chemins_reels_memo1[ligne] = dossier + "\\" + entree.nom;
    }
    note_octets(etat.octets_memo1, etat.nb_fichiers, entree.taille);
    sorties.Memo1_ajoute(ligne);
}
