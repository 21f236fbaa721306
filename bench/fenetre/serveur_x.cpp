/*
 * Uses DISPLAY as it stands when it is set and not empty. Otherwise it starts Xvfb with
 * `-displayfd` on a pipe, reads the display number up to a newline, and exports DISPLAY as ":N" so
 * later children draw there. `pid` stays -1 unless Xvfb was started, so the destructor ends only a
 * server started here.
 */
#include "bench/fenetre/serveur_x.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TServeurX::TServeurX() {
    if (const char* affichage = std::getenv("DISPLAY"); affichage != nullptr && *affichage != 0) {
        nom = affichage;
        return;
    }
    int tube[2];
    if (pipe(tube) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // Xvfb picks a free display itself and writes its number on the pipe.
    const std::string fd = std::to_string(tube[1]);
    const char* arguments[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                               "1920x1080x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end it does not use.
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int erreur =
        posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so the read below sees end of file if Xvfb exits without
    // writing a number.
    close(tube[1]);
    if (erreur != 0) {
        close(tube[0]);
        pid = -1;
        throw std::runtime_error("cannot start Xvfb (apt-get install xvfb): " +
                                 std::string(std::strerror(erreur)));
    }
    std::string numero;
    char c;
    // This blocks until Xvfb writes its number or closes the pipe.
    while (read(tube[0], &c, 1) == 1 && c != '\n')
        numero += c;
    close(tube[0]);
    // An empty number means Xvfb ended or closed the pipe early; it is stopped and reaped so that
    // no child is left behind.
    if (numero.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        throw std::runtime_error("Xvfb gave no display");
    }
    nom = ":" + numero;
    setenv("DISPLAY", nom.c_str(), 1);
}

TServeurX::~TServeurX() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
