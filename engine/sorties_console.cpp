/*
 * Console output: a write loop that survives interrupted and partial writes, and a progress line
 * on the error descriptor that is throttled and cleared before each message. It also sums each
 * run's totals into the bilan and turns the signal flag into a stop request whenever events are
 * polled.
 */
#include "engine/sorties_console.h"

#include <algorithm>

#include <cerrno>
#include <unistd.h>

bool ecrit_tout(int descripteur, const std::string& texte) {
    std::size_t ecrit = 0;
    while (ecrit < texte.size()) {
        const ssize_t n = ::write(descripteur, texte.data() + ecrit, texte.size() - ecrit);
        if (n < 0) {
            // An interrupted write is retried.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        ecrit += static_cast<std::size_t>(n);
    }
    return true;
}

void TSortiesConsole::Label13(const std::string& texte) {
    if (!progression) {
        return;
    }
    // The walk gives its count every 20 entries; a terminal needs it no
    // more often than it can be read.
    const auto maintenant = std::chrono::steady_clock::now();
    // Only an all-digit text such as "340" counts as an entry count; any other text is never
    // throttled.
    const bool compte =
        !texte.empty() && texte.find_first_not_of("0123456789") == std::string::npos;
    // At most one count per 100 ms reaches the terminal.
    if (compte && maintenant - derniere_progression < std::chrono::milliseconds(100)) {
        return;
    }
    derniere_progression = maintenant;
    if (texte == "Terminé") {
        efface_progression();
        return;
    }
    // \r goes back to column 0 and ESC[K erases to the end of the line, so each draw overwrites
    // the last one.
    std::string ligne = "\r\x1B[K" + reglages.Label1() + " : ";
    ligne += compte
                 ? texte + " entrées parcourues, " + std::to_string(etat.nb_fichiers) + " listées"
                 : texte;
    ecrit_tout(erreurs, ligne);
    ligne_affichee = true;
}

void TSortiesConsole::efface_progression() {
    if (ligne_affichee) {
        ecrit_tout(erreurs, "\r\x1B[K");
        ligne_affichee = false;
    }
}

void TSortiesConsole::ecrit_erreur(const std::string& texte) {
    efface_progression();
    // A newline is added only when it is missing; empty text writes just "\n".
    ecrit_tout(erreurs, texte.empty() || texte.back() != '\n' ? texte + "\n" : texte);
}

void TSortiesConsole::message(const std::string& texte) {
    ecrit_erreur(texte);
}

void TSortiesConsole::message_fin_de_run(const std::string&) {
    ++bilan_.runs;
    bilan_.nb_exclus += etat.nb_exclus;
    ajoute_ko(bilan_.total_exclus_ko, etat.total_exclus_ko);
    for (const std::string& dossier : etat.dossiers_illisibles) {
        auto& illisibles = bilan_.dossiers_illisibles;
        // Linear search, which keeps the first-met order and keeps each folder once.
        if (std::find(illisibles.begin(), illisibles.end(), dossier) == illisibles.end()) {
            illisibles.push_back(dossier);
        }
    }
}

void TSortiesConsole::traite_evenements() {
    // The flag is only read here, never reset, so once set, every later poll asks for the stop.
    if (arret != 0) {
        etat.arret_demande = true;
    }
}
