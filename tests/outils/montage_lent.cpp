/*
 * Mounts a source folder through the fs_lent program inside a fresh temporary folder, so that a
 * test can slow, hold or fail the file operations under it. The constructor writes the control
 * line, spawns the program and polls the mount table until the mount shows. demonter runs from the
 * destructor and after any constructor failure; it releases held requests, unmounts, stops the
 * program and removes the folder.
 */
#include "montage_lent.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Whether a fs_lent mount sits on `point` in this process's mount table.
bool monte(const std::string& point) {
    // The table is read afresh on each call, so a mount that appears or goes away is seen at the
    // next poll.
    std::ifstream table("/proc/self/mountinfo");
    std::string ligne;
    while (std::getline(table, ligne)) {
        // id parent major:minor root point options [optional...] - type ...
        std::istringstream champs(ligne);
        std::string id, parent, numeros, racine, chemin;
        champs >> id >> parent >> numeros >> racine >> chemin;
        if (chemin != point) {
            continue;
        }
        const auto separateur = ligne.find(" - ");
        // The type field must read fuse.lent, which is the fuse type with subtype lent that
        // fs_lent mounts under; any other mount on the same point does not count.
        if (separateur != std::string::npos &&
            ligne.compare(separateur + 3, 10, "fuse.lent ") == 0) {
            return true;
        }
    }
    return false;
}

// Runs a command and waits for it; its exit status, or -1.
int executer(const std::vector<std::string>& arguments) {
    std::vector<char*> pointeurs;
    for (const std::string& a : arguments) {
        pointeurs.push_back(const_cast<char*>(a.c_str()));
    }
    pointeurs.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, pointeurs[0], nullptr, nullptr, pointeurs.data(), environ) != 0) {
        return -1;
    }
    int statut = 0;
    while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

// Waits up to `limite` for the child to end; true once it is reaped.
bool reaper(pid_t pid, std::chrono::milliseconds limite) {
    // Once the child ends, its pidfd becomes readable, so the poll gives a bounded wait; without a
    // pidfd, the waitpid below blocks with no limit.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd attente{pidfd, POLLIN, 0};
        while (poll(&attente, 1, static_cast<int>(limite.count())) < 0 && errno == EINTR) {
        }
        close(pidfd);
    }
    int statut = 0;
    // With WNOHANG, the result is true only if the child has ended by now, so a timeout returns
    // false and the caller can escalate.
    return waitpid(pid, &statut, pidfd >= 0 ? WNOHANG : 0) == pid;
}

// A short pause between two looks at a condition that no descriptor signals.
void pause_courte() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TMontageLent::TMontageLent(const std::string& source) {
    std::string modele =
        (std::filesystem::temp_directory_path() / "korvex-montage-lent-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; a failure throws before the try block, when there is
    // nothing to undo.
    if (mkdtemp(modele.data()) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    dossier_ = modele;
    point_ = dossier_ + "/point";
    controle_ = dossier_ + "/controle";
    stats_ = dossier_ + "/stats";
    try {
        std::filesystem::create_directory(point_);
        // The control file already holds normal before fs_lent starts.
        mode("normal");
        std::vector<std::string> arguments = {KORVEX_FS_LENT, source, point_, controle_, stats_};
        std::vector<char*> pointeurs;
        for (std::string& a : arguments) {
            pointeurs.push_back(a.data());
        }
        pointeurs.push_back(nullptr);
        if (posix_spawn(&demon_, pointeurs[0], nullptr, nullptr, pointeurs.data(), environ) != 0) {
            demon_ = -1;
            throw std::runtime_error("fs_lent ne démarre pas");
        }
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!monte(point_)) {
            int statut = 0;
            // An early exit is reaped here, and demon_ is set to -1 so that demonter sends no
            // signal to it.
            if (waitpid(demon_, &statut, WNOHANG) == demon_) {
                demon_ = -1;
                throw std::runtime_error("fs_lent s'est arrêté avant de monter " + source);
            }
            if (std::chrono::steady_clock::now() > limite) {
                throw std::runtime_error("fs_lent n'a pas monté " + source);
            }
            pause_courte();
        }
    } catch (...) {
        demonter();
        throw;
    }
}

TMontageLent::~TMontageLent() {
    demonter();
}

void TMontageLent::mode(const std::string& ligne) const {
    const std::string provisoire = controle_ + ".tmp";
    {
        std::ofstream fichier(provisoire, std::ios::trunc);
        fichier << ligne << "\n";
        if (!fichier.flush()) {
            throw std::runtime_error("écriture de " + provisoire);
        }
    }
    // The line is written beside the control file and then renamed over it, so fs_lent, which
    // re-reads when the inode, size or mtime change, never sees a half-written line.
    if (std::rename(provisoire.c_str(), controle_.c_str()) != 0) {
        throw std::runtime_error("renommage de " + provisoire);
    }
}

long TMontageLent::compteur(const std::string& nom) const {
    std::ifstream fichier(stats_);
    std::string cle;
    long valeur = 0;
    // Reads key and value pairs; a missing file or key gives 0.
    while (fichier >> cle >> valeur) {
        if (cle == nom) {
            return valeur;
        }
    }
    return 0;
}

// Polls every millisecond; with limite at 500 ms, it returns false once 500 ms have passed and
// en_attente() is still below n.
bool TMontageLent::attendre_en_attente(long n, std::chrono::milliseconds limite) const {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (en_attente() < n) {
        if (std::chrono::steady_clock::now() > fin) {
            return false;
        }
        pause_courte();
    }
    return true;
}

void TMontageLent::demonter() {
    // Held requests go on, so that nothing waits on the mount any more.
    try {
        // Writing normal lets go of requests held by bloque; a failed write is ignored so that
        // unmounting still happens.
        mode("normal");
    } catch (...) {
    }
    if (monte(point_)) {
        // On EBUSY the mount is detached lazily; on any other failure, fusermount3 does a lazy
        // unmount.
        if (umount2(point_.c_str(), 0) != 0) {
            if (errno == EBUSY) {
                umount2(point_.c_str(), MNT_DETACH);
            } else {
                executer({"fusermount3", "-u", "-z", point_});
            }
        }
    }
    if (demon_ > 0) {
        // The program first gets SIGTERM and 10 s to end, then SIGKILL and another 10 s.
        kill(demon_, SIGTERM);
        if (!reaper(demon_, std::chrono::seconds(10))) {
            kill(demon_, SIGKILL);
            reaper(demon_, std::chrono::seconds(10));
        }
        demon_ = -1;
    }
    std::error_code erreur;
    if (monte(point_)) {
        // Never walk into a mount that is still there.
        std::filesystem::remove(controle_, erreur);
        std::filesystem::remove(stats_, erreur);
        return;
    }
    std::filesystem::remove_all(dossier_, erreur);
}
