#include "platform/systeme/memoire_lettres.h"

#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/systeme/fichiers_texte.h"

#include <mutex>
#include <optional>

namespace {

// One store of the letters' file at a time; a look at the drives never
// takes it.
std::mutex verrou_enregistrement;

} // namespace

void TAttributionLecteurs::retient_dans(const std::string& fichier_windows) {
    retient_texte(fichier_windows,
                  fichier_windows.empty() ? std::string() : lit_premiere_ligne(fichier_windows));
}

void TAttributionLecteurs::enregistre() {
    if (const std::optional<TAEcrire> a = a_ecrire()) {
        ecrit(*a, ecrit_memoire_lettres(a->fichier, a->texte));
    }
}

bool ecrit_memoire_lettres(const std::string& fichier_windows, const std::string& texte) {
    return ecrit_ligne_crlf(fichier_windows, texte);
}

void retient_lettres_dans(const std::string& fichier_windows) {
    const auto hote = chemin_hote(fichier_windows);
    const std::string fichier = hote ? chemin_windows(*hote) : std::string();
    const std::string texte = fichier.empty() ? std::string() : lit_premiere_ligne(fichier);
    retient_texte_lettres(fichier, texte);
}

void enregistre_lettres() {
    const std::lock_guard un_a_la_fois(verrou_enregistrement);
    const std::optional<TAttributionLecteurs::TAEcrire> a_ecrire = lettres_a_ecrire();
    if (!a_ecrire) {
        return;
    }
    // Written with the drives free: a slow disk or a hung share keeps this
    // store waiting, and no one else.
    lettres_ecrites(*a_ecrire, ecrit_memoire_lettres(a_ecrire->fichier, a_ecrire->texte));
}
