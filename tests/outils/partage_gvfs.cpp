/*
 * Starts, remounts and stops a GVFS SMB share by running partage_gvfs.sh under bash with the
 * subcommands "manque", "demarre", "remonte" and "arrete", collecting everything the script
 * writes. The constructor makes the state folder that every later call passes to the script. It
 * then reads the script's env file in that folder for the bus address, the runtime folder, the
 * mount point and the URI. It saves this process's previous values of the two variables before
 * setting them, and the destructor stops the share and puts them back, unsetting any that were
 * absent.
 */
#include "partage_gvfs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the script with `arguments`; its exit status (-1 when it could not
// run) and what it wrote, both streams together.
int script(const std::vector<std::string>& arguments, std::string& sortie) {
    // The script is handed to bash as an argument, so it need not be executable. The char pointers
    // below point into `tout`, which must stay unchanged until posix_spawn has used them.
    std::vector<std::string> tout{"/bin/bash", KORVEX_PARTAGE_GVFS};
    tout.insert(tout.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointeurs;
    for (std::string& a : tout) {
        pointeurs.push_back(a.data());
    }
    pointeurs.push_back(nullptr);
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDERR_FILENO);
    // Standard input comes from /dev/null, so a read by the script ends at once instead of taking
    // the test's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int lance = posix_spawn(&pid, pointeurs[0], &actions, nullptr, pointeurs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read below would never see end of file after the
    // script exits.
    close(tube[1]);
    if (lance != 0) {
        close(tube[0]);
        return -1;
    }
    char tampon[4096];
    for (;;) {
        const ssize_t n = read(tube[0], tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file; any error other than EINTR also ends the reading.
        if (n <= 0) {
            break;
        }
        sortie.append(tampon, static_cast<std::size_t>(n));
    }
    close(tube[0]);
    int statut = 0;
    while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    // A script ended by a signal gives -1, as one that could not run.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

// The flag lets rend tell a variable that was unset from one set to an empty value.
void garde(const char* nom, std::string& valeur, bool& avait) {
    const char* v = std::getenv(nom);
    avait = v != nullptr;
    valeur = avait ? v : "";
}

void rend(const char* nom, const std::string& valeur, bool avait) {
    if (avait) {
        setenv(nom, valeur.c_str(), 1);
    } else {
        unsetenv(nom);
    }
}

} // namespace

std::string TPartageGvfs::indisponible() {
    std::string sortie;
    // A non-zero status means the script itself failed, and its output is the reason. With status
    // zero, its output is why the share is unavailable.
    if (script({"manque"}, sortie) != 0) {
        return "partage_gvfs.sh cannot run: " + sortie;
    }
    // For example "not root\n\n" becomes "not root", and output of only newlines becomes empty.
    while (!sortie.empty() && sortie.back() == '\n') {
        sortie.pop_back();
    }
    return sortie;
}

TPartageGvfs::TPartageGvfs(const std::string& dossier, long delai_us, const std::string& relais) {
    char modele[] = "/tmp/korvex-gvfs-XXXXXX";
    if (mkdtemp(modele) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    etat_ = modele;
    std::vector<std::string> arguments{"demarre", etat_, dossier};
    // The delay and `relais` are passed only together, and only for a positive delay; otherwise
    // `relais` is ignored.
    if (delai_us > 0) {
        arguments.push_back(std::to_string(delai_us));
        arguments.push_back(relais);
    }
    std::string sortie;
    if (script(arguments, sortie) != 0) {
        std::string rien;
        // The destructor does not run when the constructor throws, so whatever "demarre" started
        // is stopped here.
        script({"arrete", etat_}, rien);
        throw std::runtime_error("the GVFS share did not come up: " + sortie);
    }
    std::ifstream env(etat_ + "/env");
    std::string ligne;
    std::string bus;
    std::string execution;
    // Each line is NAME=value. A line without '=' gives an empty value, unknown names are ignored,
    // and a repeated name keeps its last value.
    while (std::getline(env, ligne)) {
        const auto egal = ligne.find('=');
        const std::string nom = ligne.substr(0, egal);
        const std::string valeur = egal == std::string::npos ? "" : ligne.substr(egal + 1);
        if (nom == "DBUS_SESSION_BUS_ADDRESS") {
            bus = valeur;
        } else if (nom == "XDG_RUNTIME_DIR") {
            execution = valeur;
        } else if (nom == "KORVEX_GVFS_POINT") {
            point_ = valeur;
        } else if (nom == "KORVEX_GVFS_URI") {
            uri_ = valeur;
        }
    }
    // The previous values are saved before setenv overwrites them, so rend can restore them.
    garde("DBUS_SESSION_BUS_ADDRESS", bus_avant_, bus_avait_);
    garde("XDG_RUNTIME_DIR", execution_avant_, execution_avait_);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", execution.c_str(), 1);
}

TPartageGvfs::~TPartageGvfs() {
    std::string sortie;
    // The script's status is ignored, so the destructor cannot throw.
    script({"arrete", etat_}, sortie);
    rend("DBUS_SESSION_BUS_ADDRESS", bus_avant_, bus_avait_);
    rend("XDG_RUNTIME_DIR", execution_avant_, execution_avait_);
}

void TPartageGvfs::remonte() {
    std::string sortie;
    if (script({"remonte", etat_}, sortie) != 0) {
        throw std::runtime_error("the GVFS share did not mount again: " + sortie);
    }
}
