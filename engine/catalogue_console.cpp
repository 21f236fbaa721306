#include "engine/catalogue_console.h"

#include "engine/TMoteur.h"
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

bool est_texte_windows(const std::string& argument) {
    const auto lettre = static_cast<unsigned char>(argument.empty() ? 0 : argument[0]);
    return argument.size() >= 2 &&
           ((lettre >= 'A' && lettre <= 'Z') || (lettre >= 'a' && lettre <= 'z')) &&
           argument[1] == ':' && (argument.size() == 2 || argument[2] == '\\');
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

// A Linux path, relative ones from the working folder `travail`.
std::string chemin_hote_absolu(const std::string& argument, const std::string& travail) {
    return !argument.empty() && argument[0] == '/' ? argument : travail + "/" + argument;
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

} // namespace

std::string dossier_windows(const std::string& argument, const std::string& rep_travail_) {
    if (!est_texte_windows(argument)) {
        return chemin_windows(chemin_hote_absolu(argument, rep_travail_));
    }
    std::string texte(1, static_cast<char>(argument[0] & ~0x20));
    texte += ':';
    const auto parties = parties_du_chemin(std::string_view(argument).substr(2), "\\");
    for (const auto partie : parties) {
        texte += '\\';
        texte += partie;
    }
    if (parties.empty()) {
        texte += '\\';
    }
    return texte;
}

int catalogue_console(const std::vector<std::string>& arguments) {
    // The size texts use the decimal separator of the user's locale.
    std::setlocale(LC_ALL, "");
    TLigneCommande commande;
    try {
        commande = lit_ligne_commande(arguments);
    } catch (const TErreurUsage& erreur) {
        ecrit_tout(STDERR_FILENO, std::string("korvex : ") + erreur.what() +
                                      "\nPour l'aide : korvex --catalogue --aide\n");
        return sortie_usage;
    }
    if (commande.aide) {
        return ecrit_tout(STDOUT_FILENO, texte_aide()) ? sortie_succes : sortie_echec;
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
    const std::string travail = rep_travail();
    for (const std::string& argument : commande.dossiers) {
        if (interruption != 0) {
            break;
        }
        const std::string rep = dossier_windows(argument, travail);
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
            const std::string fichier = est_texte_windows(commande.sortie)
                                            ? chemin_hote(dossier_windows(commande.sortie, travail))
                                                  .value_or(commande.sortie)
                                            : chemin_hote_absolu(commande.sortie, travail);
            enregistre_catalogue(fichier, *format_du_fichier(fichier), lignes,
                                 etat.chemins_reels_memo2, etat.octets_memo2);
        } catch (const TErreurEnregistrement& erreur) {
            sorties.ecrit_erreur(erreur.what());
            return sortie_echec;
        }
    }
    return interruption != 0 ? sortie_interrompue : code;
}
