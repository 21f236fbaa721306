/*
 * Removes the temporaries ".NAME.PID.N.tmp" that unfinished stores left beside a file. The Windows
 * path text becomes a host path, which is split into folder and name. Each folder entry is matched
 * on prefix and suffix, and its middle is parsed for the PID. The file goes when that PID is this
 * process or has ended.
 */
#include "platform/systeme/temporaires_abandonnes.h"

#include "platform/chemins/chemins.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

bool chiffres(std::string_view texte) {
    if (texte.empty()) {
        return false;
    }
    for (const char c : texte) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The process of "PID.N" when the text is one, else 0.
pid_t processus_du_temporaire(std::string_view milieu) {
    const auto point = milieu.find('.');
    if (point == std::string_view::npos || point > 9 || !chiffres(milieu.substr(0, point)) ||
        !chiffres(milieu.substr(point + 1))) {
        return 0;
    }
    pid_t pid = 0;
    for (const char c : milieu.substr(0, point)) {
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool processus_fini(pid_t pid) {
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

void retire_temporaires_abandonnes(const std::string& chemin_windows) {
    const auto hote = chemin_hote(chemin_windows);
    // A text ending in a slash names a folder, with no file name to build the prefix from.
    if (!hote || hote->empty() || hote->back() == '/') {
        return;
    }
    const auto barre = hote->find_last_of('/');
    // With no slash, barre is npos and npos + 1 wraps to 0, so the folder text is empty and the
    // whole text is the name.
    const std::string dossier = hote->substr(0, barre + 1);
    // For "/home/u/notes.txt", dossier is "/home/u/" and debut is ".notes.txt.".
    const std::string debut = "." + hote->substr(barre + 1) + ".";
    constexpr std::string_view fin = ".tmp";
    DIR* flux = opendir(dossier.c_str());
    if (flux == nullptr) {
        return;
    }
    while (const dirent* entree = readdir(flux)) {
        const std::string_view nom = entree->d_name;
        if (nom.size() <= debut.size() + fin.size() || !nom.starts_with(debut) ||
            !nom.ends_with(fin)) {
            continue;
        }
        const pid_t pid = processus_du_temporaire(
            nom.substr(debut.size(), nom.size() - debut.size() - fin.size()));
        if (pid > 0 && (pid == getpid() || processus_fini(pid))) {
            unlinkat(dirfd(flux), entree->d_name, 0);
        }
    }
    closedir(flux);
}
