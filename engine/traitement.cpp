// The processing run of "Traiter": walk every mask, sort, number, copy,
// remember the folder and report.
#include "engine/TMoteur.h"
#include "engine/UTIL.h"
#include "engine/fichier_retenu.h"
#include "engine/octets_lignes.h"
#include "engine/presse_papier.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/systeme/identite.h"
#include "platform/texte/comparaison.h"
#include "platform/texte/texte.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

std::string formule_lien(int n) {
    const std::string k = std::to_string(n);
    return "=LIEN_HYPERTEXTE(B" + k + "&C" + k + "&D" + k + "&\"\\\"&E" + k + "&F" + k + ")";
}

std::string message_resultat(const TEtatTraitement& etat, const std::string& edit1) {
    std::string texte = "   Les " + std::to_string(etat.nb_fichiers) +
                        " résultats sont copiés dans le presse-papier\n\n";
    if (etat.nb_exclus >= 1) {
        const std::string s = etat.nb_exclus >= 2 ? "s" : "";
        texte += "   " + std::to_string(etat.nb_exclus) + " fichier" + s + " exclu" + s +
                 " car inférieur" + s + " en taille à " + edit1 + " Mo     \n\n" +
                 "     ce qui représente " + std::to_string(etat.total_exclus_ko / 1000) + " Mo";
    }
    // A run that could not read every folder is no plain success: the
    // count and the first folder, in the same style.
    const std::size_t illisibles = etat.dossiers_illisibles.size();
    if (illisibles >= 1) {
        if (etat.nb_exclus >= 1) {
            texte += "\n\n";
        }
        texte += "   " + std::to_string(illisibles) +
                 (illisibles >= 2 ? " dossiers n'ont pas pu être lus, le premier : "
                                  : " dossier n'a pas pu être lu : ") +
                 etat.dossiers_illisibles.front();
    }
    return texte;
}

namespace {

// The identities of the folders at `chemins`, read by a reader, the window's
// events running meanwhile: a folder on a share that does not answer holds
// nothing. Nothing when a stop ended the wait.
std::optional<std::vector<std::optional<TIdentite>>>
identites_lues(const std::vector<std::string>& chemins, const std::string& rep,
               const std::function<bool()>& attente) {
    auto identites = std::make_shared<std::vector<std::optional<TIdentite>>>();
    const bool lues = execute_en_fond(
        [identites, chemins] {
            std::vector<std::optional<TIdentite>> lues;
            for (const std::string& chemin : chemins) {
                lues.push_back(identite_repertoire(chemin));
            }
            *identites = std::move(lues);
        },
        attente, false, volume_du_chemin(rep));
    if (!lues) {
        return std::nullopt;
    }
    return *identites;
}

// The folder of a run is refused when the list of processed folders holds it
// already. Two texts that both reach a folder on disk are the same folder
// when they reach the same one: "/data/films" and "/data/Films" are two
// folders here, a volume's folder seen through its own drive and through C:
// is one. Otherwise the texts are compared whatever the case of their
// letters. A stop asked meanwhile leaves the comparison to the texts.
//
// Only the processed folders that may be the same are examined again: those
// of the same text whatever the case, and those that reached the same folder
// when recorded (or could not be examined then). `identite` receives the
// folder's own, to be recorded with it.
bool deja_traite(const TDossiersTraites& traites, const std::string& rep,
                 const std::function<bool()>& attente, std::optional<TIdentite>& identite) {
    const std::vector<std::string> memes = traites.meme_texte(rep);
    std::vector<std::string> chemins = memes;
    chemins.push_back(rep);
    const auto lues = identites_lues(chemins, rep, attente);
    if (!lues) {
        return !memes.empty();
    }
    identite = lues->back();
    for (std::size_t i = 0; i < memes.size(); ++i) {
        if (!identite || !(*lues)[i] || *(*lues)[i] == *identite) {
            return true;
        }
    }
    if (!identite) {
        return false;
    }
    // Texts that differ: the same folder only if both reach it now.
    const std::vector<std::string> autres = traites.autres_candidats(rep, *identite);
    if (autres.empty()) {
        return false;
    }
    const auto lues_autres = identites_lues(autres, rep, attente);
    if (!lues_autres) {
        return false;
    }
    return std::any_of(lues_autres->begin(), lues_autres->end(),
                       [&](const std::optional<TIdentite>& autre) { return autre == identite; });
}

// "*.mkv" -> ".MKV", "*.*" -> ".*"; a single character stays as it is.
std::string masque_normalise(const std::string& champ) {
    std::string masque = majuscules(UTIL::supprime_blancs(champ));
    if (masque.size() > 1) {
        masque.erase(0, 1);
    }
    return masque;
}

} // namespace

void TMoteur::SpeedButton1Click() {
    sorties.Memo3_cache();
    etat.arret_demande = false;

    // The folder checked, recorded and walked is the folder list's own: the
    // caption may still show the folder before a change of drive or "Bureau".
    sorties.affiche_rep_courant();
    const std::string rep = reglages.Label1();
    const auto attente = [this] {
        sorties.traite_evenements_pendant_lecture();
        return !etat.arret_demande;
    };
    std::optional<TIdentite> identite;
    if (deja_traite(etat.dossiers_traites, rep, attente, identite)) {
        sorties.message("le répertoire " + rep + "  a déjà été traité  ");
        return;
    }
    sorties.Label13("Traitement en cours...");
    sorties.Label13_repeint();
    sorties.pause(1000);
    sorties.ListBox1_ajoute(rep);
    etat.dossiers_traites.ajoute(rep, identite);
    etat.nb_exclus = 0;
    etat.total_liste_ko = 0;
    etat.total_exclus_ko = 0;
    etat.dossiers_illisibles.clear();

    const std::string masques = reglages.FileEdit();
    sorties.Label7(masques);
    const int nombre = UTIL::compte_car(';', masques) + 1;
    {
        // The first mask reads the disk; the next ones walk what it read, and
        // read from the disk only the folders it did not see whole. A single
        // mask keeps nothing; the copy is freed once the last mask is walked,
        // by a reader: the tens of thousands of blocks of a large tree take
        // the window some milliseconds to give back.
        auto copie = std::make_shared<TCopieParcours>(borne_copie, &empreinte_extension);
        TCopieParcours* const copie_utile = nombre > 1 ? copie.get() : nullptr;
        std::vector<std::string> liste;
        for (int i = 1; i <= nombre; ++i) {
            liste.push_back(masque_normalise(UTIL::_extrait(masques, i, ';')));
        }
        for (int i = 1; i <= nombre; ++i) {
            const std::string& masque = liste[static_cast<std::size_t>(i - 1)];
            sorties.Label7("*" + masque);
            // Read afresh: the user may move to another folder during a walk.
            // The first mask walks the folder checked and recorded, even when
            // the events that ran while its identity was read moved the list.
            _stocke_dans_memo(i == 1 ? rep : reglages.rep_courant(), masque, 1, copie_utile, liste);
            sorties.traite_evenements();
            if (etat.arret_demande) {
                break;
            }
        }
        if (copie->dossiers() > 0) {
            TPoolLecture::commun().soumet(nullptr, [copie = std::move(copie)] {});
        }
    }

    trie_memo();
    affiche_total();

    sorties.Memo2_vide();
    sorties.Memo2_visible(false);
    etat.chemins_reels_memo2.clear();
    const std::vector<std::string> lignes = sorties.Memo1_lignes();
    etat.octets_memo2.assign(lignes.size(), octets_inconnus);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const auto marque = lignes[i].find('|');
        // The whole line is kept, however long: cutting it would lose the
        // size and the end of a long path.
        const std::string colonnes =
            marque == std::string::npos ? lignes[i] : lignes[i].substr(marque + 1);
        const std::string numerotee = std::to_string(n) + "\t" + colonnes + "\t" + formule_lien(n);
        if (const auto reel = etat.chemins_reels_memo1.find(lignes[i]);
            reel != etat.chemins_reels_memo1.end()) {
            etat.chemins_reels_memo2[numerotee] = reel->second;
        }
        // The bytes of the entry its key numbers, if it is still the line
        // the run wrote.
        const std::int64_t numero = numero_de_cle(lignes[i]);
        if (numero >= 1 && static_cast<std::uint64_t>(numero) <= etat.octets_memo1.size()) {
            etat.octets_memo2[i] = etat.octets_memo1[static_cast<std::size_t>(numero - 1)];
        }
        sorties.Memo2_ajoute(numerotee);
    }
    sorties.Memo2_visible(true);
    Copierdanslepressepaier1Click();

    sorties.enregistre_dernier_rep(reglages.rep_courant());
    sorties.pause(1000);
    sorties.Panel3_cache();
    sorties.Label13("Terminé");
    sorties.message_fin_de_run(message_resultat(etat, reglages.Edit1()));
}

void TMoteur::trie_memo() {
    std::vector<std::string> lignes = sorties.Memo1_lignes();
    std::sort(lignes.begin(), lignes.end(), [](const std::string& a, const std::string& b) {
        return compare_linguistique(a, b) < 0;
    });
    sorties.Memo1_remplace(lignes);
}

void TMoteur::Copierdanslepressepaier1Click() {
    const std::vector<std::string> lignes = sorties.Memo2_lignes();
    if (!lignes.empty()) {
        sorties.presse_papier(texte_presse_papier(lignes),
                              html_presse_papier(lignes, etat.chemins_reels_memo2),
                              gnumeric_presse_papier(lignes, etat.chemins_reels_memo2));
    }
    sorties.Memo2_selectionne_tout();
}

void TMoteur::SpeedButton_initialisationClick() {
    sorties.Memo1_vide();
    sorties.Memo2_vide();
    etat.chemins_reels_memo1.clear();
    etat.chemins_reels_memo2.clear();
    etat.octets_memo1.clear();
    etat.octets_memo2.clear();
    etat.nb_fichiers = 0;
    affiche_total();
    sorties.ListBox1_vide();
    etat.dossiers_traites.vide();
    etat.nb_entrees = 0;
    sorties.Label13(std::to_string(etat.nb_entrees));
}
