/*
 * Finds the home and state folders as Windows path text, checks that a folder can be written, and
 * creates a folder along with its missing parents.
 */
#include "platform/systeme/dossiers_utilisateur.h"

#include "platform/chemins/chemins.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string rep_personnel() {
    const std::string home = dossier_personnel_hote();
    // An empty or relative home counts as no home folder.
    return home.empty() || home[0] != '/' ? std::string() : chemin_windows(home);
}

std::string rep_etat_korvex() {
    // A relative XDG_STATE_HOME is invalid by the XDG rules and ignored.
    const char* etat = std::getenv("XDG_STATE_HOME");
    if (etat != nullptr && etat[0] == '/') {
        return chemin_windows(std::string(etat) + "/korvex");
    }
    const std::string home = dossier_personnel_hote();
    if (home.empty() || home[0] != '/') {
        return std::string();
    }
    return chemin_windows(home + "/.local/state/korvex");
}

bool repertoire_inscriptible(const std::string& chemin_windows) {
    const auto hote = chemin_hote(chemin_windows);
    struct stat st {};
    return hote && stat(hote->c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(hote->c_str(), W_OK | X_OK) == 0;
}

bool cree_repertoire(const std::string& chemin_windows) {
    const auto hote = chemin_hote(chemin_windows);
    if (!hote || hote->empty()) {
        return false;
    }
    // Each folder on the way, from the root down.
    for (std::size_t fin = hote->find('/', 1);; fin = hote->find('/', fin + 1)) {
        const std::string partie = hote->substr(0, fin);
        // EEXIST is accepted at every level, even for a file; the final stat then rejects a path
        // that is not a folder.
        if (mkdir(partie.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (fin == std::string::npos) {
            break;
        }
    }
    struct stat st {};
    return stat(hote->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
