#include "platform/systeme/requetes.h"

#include "platform/chemins/chemins.h"
#include "platform/systeme/dossiers_utilisateur.h"
#include "platform/systeme/fichiers_texte.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// stat of the host path, links followed; nothing when the text names no
// host path or nothing is there.
std::optional<struct stat> examine(const std::string& chemin) {
    const auto hote = chemin_hote(chemin);
    struct stat st {};
    if (!hote || stat(hote->c_str(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

bool est_dossier_hote(const std::string& hote) {
    struct stat st {};
    return stat(hote.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool blanc(char c) {
    return c == ' ' || c == '\t';
}

// The value of an XDG_DESKTOP_DIR="..." line of user-dirs.dirs, as the
// xdg-user-dirs rules allow it: "$HOME" followed by "/" or by the end, or an
// absolute path, inside double quotes, a backslash taking the next byte as
// it stands. Nothing for any other line.
std::optional<std::string> valeur_bureau(const std::string& ligne, const std::string& home) {
    std::size_t i = 0;
    while (i < ligne.size() && blanc(ligne[i])) {
        ++i;
    }
    constexpr std::string_view cle = "XDG_DESKTOP_DIR";
    if (ligne.compare(i, cle.size(), cle) != 0) {
        return std::nullopt;
    }
    i += cle.size();
    while (i < ligne.size() && blanc(ligne[i])) {
        ++i;
    }
    if (i >= ligne.size() || ligne[i] != '=') {
        return std::nullopt;
    }
    ++i;
    while (i < ligne.size() && blanc(ligne[i])) {
        ++i;
    }
    if (i >= ligne.size() || ligne[i] != '"') {
        return std::nullopt;
    }
    ++i;
    std::string valeur;
    if (ligne.compare(i, 5, "$HOME") == 0 &&
        (i + 5 == ligne.size() || ligne[i + 5] == '/' || ligne[i + 5] == '"')) {
        valeur = home;
        i += 5;
    } else if (i >= ligne.size() || ligne[i] != '/') {
        return std::nullopt;
    }
    for (; i < ligne.size() && ligne[i] != '"'; ++i) {
        if (ligne[i] == '\\' && i + 1 < ligne.size()) {
            ++i;
        }
        valeur += ligne[i];
    }
    return valeur;
}

// The lines of a small settings file, LF-separated, read only when it is a
// regular file (a link to a pipe or a device is not opened) and only its
// first taille_reglages_maximum bytes.
constexpr std::size_t taille_reglages_maximum = 1 << 20;

std::vector<std::string> lignes_fichier(const std::string& hote) {
    std::vector<std::string> lignes;
    struct stat st {};
    const int fd = ouvre_fichier_regulier(hote, st);
    if (fd < 0) {
        return lignes;
    }
    std::string contenu;
    char tampon[4096];
    while (contenu.size() < taille_reglages_maximum) {
        const ssize_t lu = read(fd, tampon, sizeof tampon);
        if (lu < 0 && errno == EINTR) {
            continue;
        }
        if (lu <= 0) {
            break;
        }
        contenu.append(tampon, static_cast<std::size_t>(lu));
    }
    close(fd);
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        auto fin = contenu.find('\n', debut);
        if (fin == std::string::npos) {
            fin = contenu.size();
        }
        lignes.push_back(contenu.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return lignes;
}

} // namespace

bool repertoire_existe(const std::string& chemin_windows) {
    const auto st = examine(chemin_windows);
    return st && S_ISDIR(st->st_mode);
}

bool fichier_existe(const std::string& chemin_windows) {
    const auto st = examine(chemin_windows);
    return st && !S_ISDIR(st->st_mode);
}

std::string chemin_programme() {
    std::vector<char> tampon(4096);
    for (;;) {
        const ssize_t lu = readlink("/proc/self/exe", tampon.data(), tampon.size());
        if (lu < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(lu) < tampon.size()) {
            return chemin_windows(std::string(tampon.data(), static_cast<std::size_t>(lu)));
        }
        tampon.resize(tampon.size() * 2);
    }
}

std::string rep_bureau() {
    const std::string home = dossier_personnel_hote();
    if (home.empty()) {
        return std::string();
    }
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dossier_config =
        (config != nullptr && config[0] == '/') ? std::string(config) : home + "/.config";

    std::string bureau = home + "/Desktop";
    for (const std::string& ligne : lignes_fichier(dossier_config + "/user-dirs.dirs")) {
        // As when the file is sourced by a shell, the last line wins.
        if (auto valeur = valeur_bureau(ligne, home)) {
            bureau = std::move(*valeur);
        }
    }
    // A fresh account, or a desktop that makes no such folder: the home
    // folder stands for the desktop, as the desktop-folder rules take it
    // when no desktop folder is set.
    if (!est_dossier_hote(bureau)) {
        bureau = home;
    }
    if (!est_dossier_hote(bureau)) {
        return std::string();
    }
    return chemin_windows(bureau);
}
