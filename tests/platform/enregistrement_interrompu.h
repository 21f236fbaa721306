#pragma once
// Stores of a file (remplace_fichier) caught in the middle, by another
// process: one killed there, which leaves its new file behind as a crash or
// a power cut would, and one still under way, held until the test lets it
// go. Each gives the host path of its new file, whatever the naming rule.
#include "platform/systeme/fichiers_texte.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace enregistrement_interrompu {

// Forks a process that starts storing `hote` and, its new file made, tells
// its name through `tube`, then waits for `attente` to close (or dies there
// when `attente` is -1). The child closes `a_fermer`, the parent's ends.
inline pid_t lance(const std::string& hote, int tube, int attente,
                   std::initializer_list<int> a_fermer) {
    std::fflush(nullptr);
    const pid_t enfant = fork();
    if (enfant != 0) {
        return enfant;
    }
    for (const int fd : a_fermer) {
        close(fd);
    }
    remplace_fichier(hote, [&](int fd, const std::string& temporaire) {
        (void)!write(fd, "demi", 4);
        const std::string message = temporaire + '\n';
        (void)!write(tube, message.data(), message.size());
        if (attente < 0) {
            raise(SIGKILL);
        }
        char octet;
        while (read(attente, &octet, 1) > 0) {
        }
        return ECANCELED;
    });
    _exit(0);
}

inline std::string lit_nom(int tube) {
    std::string nom;
    char octet;
    while (read(tube, &octet, 1) == 1 && octet != '\n') {
        nom += octet;
    }
    return nom;
}

} // namespace enregistrement_interrompu

// The new file a store of `hote` leaves when its process is killed between
// the creation of that file and the rename; "" if none was made.
inline std::string temporaire_d_un_processus_tue(const std::string& hote) {
    int tube[2];
    if (pipe(tube) != 0) {
        return "";
    }
    const pid_t enfant = enregistrement_interrompu::lance(hote, tube[1], -1, {tube[0]});
    close(tube[1]);
    const std::string nom = enregistrement_interrompu::lit_nom(tube[0]);
    close(tube[0]);
    int statut = 0;
    waitpid(enfant, &statut, 0);
    return WIFSIGNALED(statut) ? nom : "";
}

// A store of `hote` under way in another process, its new file made, until
// the value is destroyed (the store then gives up and removes its file).
class TEnregistrementEnCours {
public:
    explicit TEnregistrementEnCours(const std::string& hote) {
        int tube[2];
        if (pipe(tube) != 0 || pipe(attente_) != 0) {
            return;
        }
        enfant_ =
            enregistrement_interrompu::lance(hote, tube[1], attente_[0], {tube[0], attente_[1]});
        close(tube[1]);
        close(attente_[0]);
        temporaire_ = enregistrement_interrompu::lit_nom(tube[0]);
        close(tube[0]);
    }
    ~TEnregistrementEnCours() {
        close(attente_[1]);
        if (enfant_ > 0) {
            waitpid(enfant_, nullptr, 0);
        }
    }
    TEnregistrementEnCours(const TEnregistrementEnCours&) = delete;
    TEnregistrementEnCours& operator=(const TEnregistrementEnCours&) = delete;

    const std::string& temporaire() const { return temporaire_; }

private:
    int attente_[2] = {-1, -1};
    pid_t enfant_ = -1;
    std::string temporaire_;
};
