// relais_lent: a link with a delay, for an sshfs mount without a network.
// sshfs starts it in place of ssh (`-o ssh_command=...`); it starts the
// local sftp-server and passes every chunk of bytes between the two, each
// held MICROSECONDS in its direction, as a network path does, the chunks
// of a direction kept in their order and many of them in flight at once.
//
//   relais_lent MICROSECONDS SFTP_SERVER [ignored ssh arguments...]
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using THorloge = std::chrono::steady_clock;

struct TMorceau {
    THorloge::time_point echeance;
    std::string octets;
};

// One direction: what was read from `entree`, written to `sortie` once its
// time has come.
struct TSens {
    int entree;
    int sortie;
    std::deque<TMorceau> file;
    bool ferme = false;
};

bool ecrit_tout(int fd, const std::string& octets) {
    std::size_t fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = write(fd, octets.data() + fait, octets.size() - fait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fait += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const auto delai = std::chrono::microseconds(std::atol(argv[1]));
    signal(SIGPIPE, SIG_IGN);
    int vers_serveur[2], depuis_serveur[2];
    if (pipe(vers_serveur) != 0 || pipe(depuis_serveur) != 0)
        return 1;
    const pid_t serveur = fork();
    if (serveur < 0)
        return 1;
    if (serveur == 0) {
        dup2(vers_serveur[0], STDIN_FILENO);
        dup2(depuis_serveur[1], STDOUT_FILENO);
        for (int fd : {vers_serveur[0], vers_serveur[1], depuis_serveur[0], depuis_serveur[1]})
            close(fd);
        execl(argv[2], argv[2], static_cast<char*>(nullptr));
        _exit(127);
    }
    close(vers_serveur[0]);
    close(depuis_serveur[1]);
    TSens sens[2] = {{STDIN_FILENO, vers_serveur[1], {}, false},
                     {depuis_serveur[0], STDOUT_FILENO, {}, false}};
    for (;;) {
        const THorloge::time_point maintenant = THorloge::now();
        int attente = -1;
        for (TSens& s : sens) {
            while (!s.file.empty() && s.file.front().echeance <= maintenant) {
                if (!ecrit_tout(s.sortie, s.file.front().octets))
                    return 0;
                s.file.pop_front();
            }
            if (s.ferme && s.file.empty() && s.sortie >= 0) {
                close(s.sortie);
                s.sortie = -1;
            }
            if (!s.file.empty()) {
                const auto reste = std::chrono::ceil<std::chrono::milliseconds>(
                    s.file.front().echeance - maintenant);
                const int ms = static_cast<int>(reste.count());
                attente = attente < 0 ? ms : std::min(attente, ms);
            }
        }
        if (sens[0].sortie < 0 && sens[1].sortie < 0)
            break;
        pollfd attendus[2];
        for (int i = 0; i < 2; ++i)
            attendus[i] = {sens[i].ferme ? -1 : sens[i].entree, POLLIN, 0};
        if (poll(attendus, 2, attente) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (attendus[i].revents == 0)
                continue;
            char tampon[65536];
            const ssize_t n = read(sens[i].entree, tampon, sizeof tampon);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                sens[i].ferme = true;
            else
                sens[i].file.push_back({THorloge::now() + delai, std::string(tampon, n)});
        }
    }
    int statut = 0;
    waitpid(serveur, &statut, 0);
    return 0;
}
