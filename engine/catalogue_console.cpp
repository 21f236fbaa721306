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

enum class TEtatDossier { lisible, absent, illisible, abandonne };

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
            ::closedir(dossier);
            *etat = TEtatDossier::lisible;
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
    if (commande.aide) {
        return ecrit_tout(STDOUT_FILENO, texte_aide()) ? sortie_succes : sortie_echec;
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

    int code = sortie_succes;
    for (std::size_t i = 0; i < reps.size(); ++i) {
        if (interruption != 0) {
            break;
        }
        const std::string& argument = commande.dossiers[i];
        const std::string& rep = reps[i];
        const TEtatDossier lisible = etat_du_dossier(rep, sorties);
        if (lisible == TEtatDossier::abandonne) {
            break;
        }
        if (lisible != TEtatDossier::lisible) {
            sorties.ecrit_erreur(lisible == TEtatDossier::absent
                                     ? "Le répertoire spécifié n'existe pas : " + argument
                                     : "Le répertoire spécifié ne peut pas être lu : " + argument);
            code = sortie_echec;
            continue;
        }
        reglages.fixe_rep(rep);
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
    }
    sorties.efface_progression();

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
    return interruption != 0 ? sortie_interrompue : code;
}
