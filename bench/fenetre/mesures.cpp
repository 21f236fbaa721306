/*
 * Times another program and reads this process's processor time and memory. `duree_commande`
 * starts the command with `posix_spawnp`, waits for it with `wait4`, and returns the steady-clock
 * time around spawn and wait together with the child's user and system time from its `rusage`. The
 * memory readers share one parser over /proc/self/status. Writing "5" to /proc/self/clear_refs
 * resets the VmHWM peak that `pic_memoire_kio` reports.
 */
#include "bench/fenetre/mesures.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

TDuree duree_commande(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // `posix_spawnp` needs a null-terminated argv; its pointers point into `arguments`, so those
    // strings must outlive the call.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded; standard error still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the cost of starting the child counts in the wall
    // time.
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int erreur = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0)
        return {-1, 0};
    int etat = 0;
    rusage ressources{};
    // `wait4` gives the resources of this child alone; death by a signal or a nonzero exit status
    // also returns -1.
    if (wait4(pid, &etat, 0, &ressources) != pid || !WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return {-1, 0};
    const auto secondes = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count(),
            secondes(ressources.ru_utime) + secondes(ressources.ru_stime)};
}

double cpu_processus() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

long champ_status(const std::string& nom) {
    std::ifstream status("/proc/self/status");
    std::string ligne;
    while (std::getline(status, ligne))
        if (ligne.rfind(nom + ":", 0) == 0)
            return std::stol(ligne.substr(nom.size() + 1));
    // A field that is absent gives -1.
    return -1;
}

} // namespace

long memoire_residente_kio() {
    return champ_status("VmRSS");
}

long pic_memoire_kio() {
    return champ_status("VmHWM");
}

void remet_pic_memoire() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
