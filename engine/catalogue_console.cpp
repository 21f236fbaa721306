#include "engine/catalogue_console.h"

#include "engine/TMoteur.h"
#include "engine/chemins_console.h"
#include "engine/fichier_catalogue.h"
#include "engine/ligne_commande.h"
#include "engine/presse_papier.h"
#include "engine/reglages_console.h"
#include "engine/sorties_console.h"
#include "platform/chemins/chemins.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/texte/entier.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t interruption = 0;

// The first Ctrl+C stops the walk as STOP does; the handler then goes back
// to the default, so that a second one ends the program at once (a file
// being written is never left half under its name).
extern "C" void sur_interruption(int) {
    interruption = 1;
}

void installe_interruption() {
    struct sigaction action {};
    action.sa_handler = sur_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

std::string rep_travail() {
    std::string tampon(PATH_MAX, '\0');
    while (::getcwd(tampon.data(), tampon.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        tampon.resize(tampon.size() * 2);
    }
    return tampon.c_str();
}

// `vide`: readable, and holds no entry at all.
enum class TEtatDossier { lisible, vide, absent, illisible, abandonne };

// Whether the folder can be walked, asked by a reader: a share that does
// not answer holds the reader only, and Ctrl+C still ends the wait.
TEtatDossier etat_du_dossier(const std::string& windows, TSortiesConsole& sorties) {
    const std::optional<std::string> hote = chemin_hote(windows);
    if (!hote) {
        return TEtatDossier::absent;
    }
    auto etat = std::make_shared<TEtatDossier>(TEtatDossier::abandonne);
    const std::string chemin = *hote;
    const bool lu = execute_en_fond(
        [etat, chemin] {
            struct stat st {};
            if (::stat(chemin.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                *etat = TEtatDossier::absent;
                return;
            }
            DIR* dossier = ::opendir(chemin.c_str());
            if (dossier == nullptr) {
                *etat = TEtatDossier::illisible;
                return;
            }
            // An empty folder is what a mount point shows while its share
            // is not mounted: it is still walked, and said.
            *etat = TEtatDossier::vide;
            errno = 0;
            for (const dirent* entree = ::readdir(dossier); entree != nullptr;
                 entree = ::readdir(dossier)) {
                const std::string_view nom = entree->d_name;
                if (nom != "." && nom != "..") {
                    *etat = TEtatDossier::lisible;
                    break;
                }
            }
            if (errno != 0) {
                *etat = TEtatDossier::illisible;
            }
            ::closedir(dossier);
        },
        [&sorties] {
            sorties.traite_evenements();
            return interruption == 0;
        },
        false, volume_du_chemin(chemin));
    return lu ? *etat : TEtatDossier::abandonne;
}

int refuse_usage(const TErreurUsage& erreur) {
    ecrit_tout(STDERR_FILENO, std::string("korvex : ") + erreur.what() +
                                  "\nPour l'aide : korvex --catalogue --aide\n");
    return sortie_usage;
}

// Whether the destination can take the catalogue, asked by a reader as
// the folders are; nothing when Ctrl+C ended the wait.
std::optional<int> erreur_destination(const std::string& fichier, TSortiesConsole& sorties) {
    auto erreur = std::make_shared<int>(0);
    const bool lu = execute_en_fond([erreur, fichier] { *erreur = examine_destination(fichier); },
                                    [&sorties] {
                                        sorties.traite_evenements();
                                        return interruption == 0;
                                    },
                                    false, volume_du_chemin(fichier));
    return lu ? std::optional<int>(*erreur) : std::nullopt;
}

// Masks that are only blanks and ";": the run would have no mask at all.
bool sans_masque(const std::string& masques) {
    return masques.find_first_not_of(" ;") == std::string::npos;
}

// What is said when the run gives no catalogue: the cause, and that the
// destination was left alone.
std::string rien_d_ecrit(const std::string& cause, const TLigneCommande& commande) {
    return cause + (commande.sortie == "-"
                        ? " : aucun catalogue n'est écrit sur la sortie standard."
                        : " : « " + commande.sortie + " » est laissé tel qu'il était.");
}

// Whether the walk of the folder `rep` could not read the folder itself.
bool racine_illisible(const TEtatTraitement& etat, const std::string& rep) {
    std::string sans_barre = rep;
    if (!sans_barre.empty() && sans_barre.back() == '\\') {
        sans_barre.pop_back();
    }
    for (const std::string& dossier : etat.dossiers_illisibles) {
        if (dossier == rep || dossier == sans_barre) {
            return true;
        }
    }
    return false;
}

// The end of a run of the command line that wrote its catalogue, on the
// standard error: where the catalogue went, then what it lacks.
std::string message_de_fin(const TLigneCommande& commande, const TEtatTraitement& etat,
                           const TBilanConsole& bilan, std::size_t inacheves) {
    const std::string ou =
        commande.sortie == "-" ? "sur la sortie standard" : "dans " + commande.sortie;
    const std::int32_t n = etat.nb_fichiers;
    std::string texte = n == 0   ? "Aucun résultat : le catalogue écrit " + ou + " est vide"
                        : n == 1 ? "1 résultat est écrit " + ou
                                 : "Les " + std::to_string(n) + " résultats sont écrits " + ou;
    texte += "\n";
    if (bilan.nb_exclus >= 1) {
        const bool plusieurs = bilan.nb_exclus >= 2;
        const std::string plancher =
            std::to_string(convertit_entier(commande.reglages.taille_limite).value_or(0));
        texte += std::to_string(bilan.nb_exclus) +
                 (plusieurs ? " fichiers exclus car ils ne dépassent"
                            : " fichier exclu car il ne dépasse") +
                 " pas " + plancher + " Mo, ce qui représente " +
                 std::to_string(bilan.total_exclus_ko / 1000) + " Mo\n";
    }
    const std::size_t illisibles = bilan.dossiers_illisibles.size();
    if (illisibles >= 1) {
        texte += std::to_string(illisibles) +
                 (illisibles >= 2 ? " dossiers n'ont pas pu être lus, le premier : "
                                  : " dossier n'a pas pu être lu : ") +
                 bilan.dossiers_illisibles.front() + "\n";
    }
    if (interruption != 0) {
        texte += "Parcours arrêté par Ctrl+C : le catalogue ne tient que ce qui a été listé "
                 "avant l'arrêt";
        if (inacheves >= 1) {
            texte += " (" + std::to_string(inacheves) + " dossier" + (inacheves >= 2 ? "s" : "") +
                     " sur " + std::to_string(commande.dossiers.size()) + " pas parcouru" +
                     (inacheves >= 2 ? "s" : "") + " jusqu'au bout)";
        }
        texte += "\n";
    }
    if (!commande.sans_limite && etat.nb_fichiers >= nb_fichiers_maximum) {
        texte += "La limite de " + std::to_string(nb_fichiers_maximum) +
                 " entrées est atteinte : le parcours s'est arrêté là, ce qui suivait n'est "
                 "pas listé (--sans-limite lève la limite)\n";
    }
    return texte;
}

} // namespace

int catalogue_console(const std::vector<std::string>& arguments) {
    // The size texts use the decimal separator of the user's locale.
    std::setlocale(LC_ALL, "");
    TLigneCommande commande;
    try {
        commande = lit_ligne_commande(arguments);
    } catch (const TErreurUsage& erreur) {
        return refuse_usage(erreur);
    }
    if (commande.aide || commande.version) {
        return ecrit_tout(STDOUT_FILENO, commande.aide ? texte_aide() : texte_version())
                   ? sortie_succes
                   : sortie_echec;
    }
    // Every path is resolved before the first walk: a drive the window does
    // not show is a wrong argument, and nothing has been walked for nothing.
    const std::string travail = rep_travail();
    std::vector<std::string> reps;
    std::string fichier;
    try {
        for (const std::string& argument : commande.dossiers) {
            reps.push_back(dossier_windows(argument, travail));
        }
        if (commande.sortie != "-") {
            fichier = fichier_sortie(commande.sortie, travail);
        }
    } catch (const TErreurUsage& erreur) {
        return refuse_usage(erreur);
    }
    installe_interruption();

    TEtatTraitement etat;
    TReglagesConsole reglages(commande.reglages);
    TSortiesConsole sorties(etat, reglages, interruption, STDERR_FILENO,
                            ::isatty(STDERR_FILENO) == 1);
    TMoteur moteur(etat, reglages, sorties);
    if (commande.sans_limite) {
        moteur.fixe_limite_fichiers(INT32_MAX);
    }

    // A run that cannot give a catalogue is refused before anything is
    // walked, the destination untouched.
    if (sans_masque(commande.reglages.masques)) {
        sorties.ecrit_erreur(
            rien_d_ecrit("Aucun masque dans « " + commande.reglages.masques + " »", commande));
        return sortie_echec;
    }
    if (commande.sortie != "-") {
        const std::optional<int> erreur = erreur_destination(fichier, sorties);
        if (!erreur) {
            sorties.ecrit_erreur(rien_d_ecrit("Arrêté par Ctrl+C avant le parcours", commande));
            return sortie_interrompue;
        }
        if (*erreur != 0) {
            sorties.ecrit_erreur(message_destination(fichier, *erreur));
            return sortie_echec;
        }
    }

    int code = sortie_succes;
    // Folders whose own listing was read; the first of them walked to its
    // end; the folders not walked to their end because of Ctrl+C.
    std::size_t lus = 0;
    bool un_dossier_entier = false;
    std::size_t inacheves = 0;
    for (std::size_t i = 0; i < reps.size(); ++i) {
        if (interruption != 0) {
            inacheves = commande.dossiers.size() - i;
            break;
        }
        const std::string& argument = commande.dossiers[i];
        const std::string& rep = reps[i];
        const TEtatDossier lisible = etat_du_dossier(rep, sorties);
        if (lisible == TEtatDossier::abandonne) {
            inacheves = commande.dossiers.size() - i;
            break;
        }
        if (lisible == TEtatDossier::absent || lisible == TEtatDossier::illisible) {
            sorties.ecrit_erreur(lisible == TEtatDossier::absent
                                     ? "Le répertoire spécifié n'existe pas : " + argument
                                     : "Le répertoire spécifié ne peut pas être lu : " + argument);
            code = sortie_echec;
            continue;
        }
        if (lisible == TEtatDossier::vide) {
            sorties.ecrit_erreur("Le dossier " + argument +
                                 " est vide : s'il est le point de montage d'un partage, ce "
                                 "partage n'est pas monté.");
        }
        reglages.fixe_rep(rep);
        const int runs = sorties.bilan().runs;
        try {
            moteur.SpeedButton1Click();
        } catch (const TErreurConversion& erreur) {
            // The size floor is checked with the arguments: only a text the
            // conversion refused would come here.
            sorties.ecrit_erreur(std::string(erreur.what()) + ".");
            return sortie_echec;
        }
        if (!etat.dossiers_illisibles.empty()) {
            code = sortie_echec;
        }
        // A folder refused as already processed makes no run.
        if (sorties.bilan().runs > runs && !racine_illisible(etat, rep)) {
            ++lus;
            un_dossier_entier = un_dossier_entier || interruption == 0;
        }
        if (interruption != 0) {
            inacheves = commande.dossiers.size() - i;
            break;
        }
    }
    sorties.efface_progression();

    // A catalogue is replaced by a catalogue alone: not by the nothing of a
    // run that read no folder, nor by the start of one stopped in its first.
    if (interruption != 0 && !un_dossier_entier) {
        sorties.ecrit_erreur(
            rien_d_ecrit("Arrêté par Ctrl+C avant la fin du premier dossier", commande));
        return sortie_interrompue;
    }
    if (lus == 0) {
        sorties.ecrit_erreur(rien_d_ecrit("Aucun dossier n'a pu être lu", commande));
        return sortie_echec;
    }

    const std::vector<std::string>& lignes = sorties.lignes_memo2();
    if (commande.sortie == "-") {
        if (!ecrit_tout(STDOUT_FILENO, texte_presse_papier(lignes))) {
            sorties.ecrit_erreur("Impossible d'écrire le catalogue sur la sortie standard");
            return sortie_echec;
        }
    } else {
        try {
            enregistre_catalogue(fichier, *format_du_fichier(fichier), lignes,
                                 etat.chemins_reels_memo2, etat.octets_memo2);
        } catch (const TErreurEnregistrement& erreur) {
            sorties.ecrit_erreur(erreur.what());
            return sortie_echec;
        }
    }
    sorties.ecrit_erreur(message_de_fin(commande, etat, sorties.bilan(), inacheves));
    return interruption != 0 ? sortie_interrompue : code;
}
