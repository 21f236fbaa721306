/*
 * Reads the command line into a TLigneCommande. demande_catalogue and demande_information scan the
 * raw arguments before any parsing, to choose between the window, an information text and a
 * catalogue run; both stop at "--". lit_ligne_commande then walks the arguments once with a
 * TLecteurArguments cursor that both its loop and the option values advance. The settings start
 * from reglages_demarrage, and each option overwrites one field, so a repeated option keeps its
 * last value. texte_aide prints those same starting values as the defaults, and every rejected
 * argument raises TErreurUsage with a French message.
 */
#include "engine/ligne_commande.h"

#include "engine/fichier_catalogue.h"
#include "platform/texte/entier.h"

#include <optional>
#include <utility>

namespace {

// Shared by demande_catalogue and lit_ligne_commande so both match the same spelling; the parser
// only accepts it, since asking for the catalogue is decided before parsing.
const std::string option_catalogue = "--catalogue";

// What follows "--masques" and the like, given as the next argument or
// after "=".
struct TLecteurArguments {
    // The whole argument list, borrowed: the reader must not outlive the vector given to
    // lit_ligne_commande.
    const std::vector<std::string>& arguments;
    // Index of the next unread argument, shared with the loop of lit_ligne_commande: a value taken
    // as the next argument is never seen again as an option or a folder.
    std::size_t suivant = 0;

    // A value after "=" wins, even when empty ("--masques=" gives ""). Otherwise the next argument
    // is taken whatever it looks like: "--masques --liste" sets the masks to "--liste".
    std::string valeur(const std::string& option, const std::optional<std::string>& collee) {
        if (collee) {
            return *collee;
        }
        if (suivant >= arguments.size()) {
            throw TErreurUsage("l'option " + option + " attend une valeur");
        }
        return arguments[suivant++];
    }
};

// Exact, case-sensitive match returning the paired index ("tous" gives 1). The allowed texts are
// gathered during the same scan, so the error lists them all.
int choix(const std::string& option, const std::string& valeur,
          const std::vector<std::pair<std::string, int>>& permis) {
    std::string liste;
    for (const auto& [texte, index] : permis) {
        if (valeur == texte) {
            return index;
        }
        liste += (liste.empty() ? "" : ", ") + texte;
    }
    throw TErreurUsage("valeur inconnue pour " + option + " : « " + valeur +
                       " » (valeurs : " + liste + ")");
}

} // namespace

// Every argument before "--" counts, even one in a value's place: "--masques --catalogue" also
// asks for the catalogue. "--catalogue=x" does not match.
bool demande_catalogue(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == option_catalogue) {
            return true;
        }
    }
    return false;
}

// Same scan as demande_catalogue. A glued form such as "--aide=1" is not matched here, and
// lit_ligne_commande rejects it.
bool demande_information(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == "--aide" || argument == "--help" || argument == "-h" ||
            argument == "--version") {
            return true;
        }
    }
    return false;
}

TLigneCommande lit_ligne_commande(const std::vector<std::string>& arguments) {
    TLigneCommande commande;
    TValeursReglages& r = commande.reglages;
    TLecteurArguments lecteur{arguments};
    bool options_finies = false;
    while (lecteur.suivant < arguments.size()) {
        // Copied and the cursor moved before any option reads its value from the next argument.
        const std::string argument = arguments[lecteur.suivant++];
        // After "--", a lone "-" and any text not starting with '-' are folders.
        if (options_finies || argument.size() < 2 || argument[0] != '-') {
            // Only an empty argument can reach here empty, since it is shorter than 2.
            if (argument.empty()) {
                throw TErreurUsage("un dossier donné est vide (« »)");
            }
            commande.dossiers.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_finies = true;
            continue;
        }
        std::string option = argument;
        std::optional<std::string> collee;
        // Split at the first '=': "--sortie=a=b.tsv" gives the option "--sortie" and the value
        // "a=b.tsv".
        if (const auto egal = argument.find('='); egal != std::string::npos) {
            option = argument.substr(0, egal);
            collee = argument.substr(egal + 1);
        }
        const auto sans_valeur = [&] {
            if (collee) {
                throw TErreurUsage("l'option " + option + " ne prend pas de valeur");
            }
        };
        if (option == option_catalogue) {
            sans_valeur();
        } else if (option == "--aide" || option == "--help" || option == "-h") {
            sans_valeur();
            commande.aide = true;
        } else if (option == "--version") {
            sans_valeur();
            commande.version = true;
        } else if (option == "--masques") {
            // Stored as given; splitting at « ; » is left to the settings' readers.
            r.masques = lecteur.valeur(option, collee);
        } else if (option == "--liste") {
            r.que_fic_ou_non =
                choix(option, lecteur.valeur(option, collee),
                      {{"fichiers", 0}, {"fichiers-et-repertoires", 1}, {"repertoires", 2}});
        } else if (option == "--sous-repertoires") {
            r.sous_rep_recursif =
                choix(option, lecteur.valeur(option, collee), {{"aucun", 0}, {"tous", 1}});
        } else if (option == "--taille-min") {
            const std::string valeur = lecteur.valeur(option, collee);
            // Checked only, then kept as text: the value field holds the text itself.
            if (!convertit_entier(valeur)) {
                throw TErreurUsage(option + " : " + texte_erreur_entier(valeur));
            }
            // Giving a minimum also turns it on; "--taille-min 100 --sans-taille-min" ends with
            // the limit off but the value kept, so the order of options matters. The same holds
            // for the two lists below.
            r.taille_limite_inf = true;
            r.taille_limite = valeur;
        } else if (option == "--sans-taille-min") {
            sans_valeur();
            r.taille_limite_inf = false;
        } else if (option == "--extensions-exclues") {
            r.extension_exclue = true;
            r.extensions_exclues = lecteur.valeur(option, collee);
        } else if (option == "--sans-extensions-exclues") {
            sans_valeur();
            r.extension_exclue = false;
        } else if (option == "--fichiers-acceptes") {
            r.fichier_autorise = true;
            r.fichiers_acceptes = lecteur.valeur(option, collee);
        } else if (option == "--sans-fichiers-acceptes") {
            sans_valeur();
            r.fichier_autorise = false;
        } else if (option == "--sortie") {
            const std::string valeur = lecteur.valeur(option, collee);
            if (valeur.empty()) {
                throw TErreurUsage("l'option --sortie attend un nom de fichier ou « - »");
            }
            // "-" means the standard output; any other name must have an extension that
            // format_du_fichier recognises.
            if (valeur != "-" && !format_du_fichier(valeur)) {
                throw TErreurUsage("--sortie : « " + valeur +
                                   " » n'a pas une extension connue (.tsv, .html, .xlsx, .ods)");
            }
            commande.sortie = valeur;
        } else if (option == "--sans-limite") {
            sans_valeur();
            commande.sans_limite = true;
        } else {
            // Also reached by a glued form of an unknown option, and by any single-dash option
            // other than -h; the whole argument is named.
            throw TErreurUsage("option inconnue : " + argument);
        }
    }
    // Help and version need no folder; any other run needs at least one.
    if (!commande.aide && !commande.version && commande.dossiers.empty()) {
        throw TErreurUsage("--catalogue attend au moins un dossier");
    }
    return commande;
}

// The defaults shown are read from reglages_demarrage on each call, so the help matches what a run
// starts from; oui_non marks a setting that starts disabled.
std::string texte_aide() {
    const TValeursReglages& d = reglages_demarrage();
    const auto oui_non = [](bool actif) { return actif ? "" : " (désactivé)"; };
    return std::string(
               "Usage : korvex --catalogue [OPTION...] DOSSIER [DOSSIER...]\n"
               "\n"
               "Catalogue les fichiers vidéo des DOSSIERs sans fenêtre, comme le bouton\n"
               "« Traiter » de la fenêtre les traite l'un après l'autre, sans réinitialiser.\n"
               "Un DOSSIER est un chemin Linux (/srv/videos) ou un chemin de la fenêtre\n"
               "(C:\\srv\\videos, E:\\films). Sans --catalogue, korvex ouvre sa fenêtre.\n"
               "\n"
               "Réglages (par défaut : ceux de la fenêtre à son ouverture) :\n"
               "  --masques TEXTE              masques séparés par « ; » (défaut : ") +
           d.masques +
           ")\n"
           "  --liste GENRE                fichiers, fichiers-et-repertoires ou repertoires\n"
           "                               (défaut : fichiers)\n"
           "  --sous-repertoires CHOIX     aucun ou tous (défaut : tous)\n"
           "  --taille-min MO              ne garde que les fichiers de plus de MO Mo\n"
           "                               (défaut : " +
           d.taille_limite + oui_non(d.taille_limite_inf) +
           ")\n"
           "  --sans-taille-min            garde les fichiers de toute taille\n"
           "  --extensions-exclues LISTE   extensions exclues, séparées par « , »\n"
           "                               (défaut : " +
           d.extensions_exclues + oui_non(d.extension_exclue) +
           ")\n"
           "  --sans-extensions-exclues    n'exclut aucune extension\n"
           "  --fichiers-acceptes LISTE    noms toujours acceptés, séparés par « , »\n"
           "                               (défaut : " +
           d.fichiers_acceptes + oui_non(d.fichier_autorise) +
           ")\n"
           "  --sans-fichiers-acceptes     n'accepte aucun nom en plus des masques\n"
           "\n"
           "Sortie :\n"
           "  --sortie FICHIER             écrit le catalogue dans FICHIER, au format de son\n"
           "                               extension (.tsv, .html, .xlsx, .ods)\n"
           "  --sortie -                   écrit le texte du presse-papier sur la sortie\n"
           "                               standard (par défaut)\n"
           "  --sans-limite                lève la limite de 1050 entrées\n"
           "  --aide                       affiche cette aide\n"
           "  --version                    affiche la version\n"
           "\n"
           "Les messages vont sur la sortie d'erreur ; le dernier dit où va le catalogue.\n"
           "Ctrl+C arrête le parcours comme STOP et écrit ce qui a déjà été listé.\n"
           "Le FICHIER n'est remplacé que par un catalogue : il reste tel qu'il était si\n"
           "aucun dossier n'a pu être lu, si --masques ne donne aucun masque, si Ctrl+C\n"
           "arrête le parcours avant la fin du premier dossier, ou si son dossier ne peut\n"
           "pas le recevoir (vérifié avant le parcours).\n"
           "\n"
           "Code de retour : 0 succès, 1 un dossier n'a pas pu être lu ou le catalogue\n"
           "pas écrit, 2 erreur dans les arguments, 130 parcours arrêté par Ctrl+C.\n"
           "korvex ne lit ni n'écrit ~korvex.rep en ligne de commande ; il lit les lettres\n"
           "des lecteurs de la fenêtre (~korvex.lecteurs) sans jamais les écrire : une\n"
           "lettre que la fenêtre ne montre pas est une erreur dans les arguments.\n";
}

// KORVEX_VERSION is a macro defined outside this file.
std::string texte_version() {
    return std::string("korvex ") + KORVEX_VERSION + "\n";
}
