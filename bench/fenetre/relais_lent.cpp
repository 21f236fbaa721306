// relais_lent: a link with a delay, for a share without a network.
// sshfs starts it in place of ssh (`-o ssh_command=...`); it starts the
// local sftp-server and passes every chunk of bytes between the two, each
// held MICROSECONDS in its direction, as a network path does, the chunks
// of a direction kept in their order and many of them in flight at once.
// In its TCP mode it does the same for every connection made to
// 127.0.0.1:PORT, each passed to 127.0.0.1:TARGET (an SMB server).
//
//   relais_lent MICROSECONDS SFTP_SERVER [ignored ssh arguments...]
//   relais_lent MICROSECONDS --tcp PORT TARGET
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // Its output is a socket, whose other direction goes on: it is shut
    // for writing rather than closed.
    bool socket = false;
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

// Writes what is due, says how long until the next chunk is due (-1: none),
// and ends an output whose input has ended and whose chunks are all out.
// False when an output failed.
bool avance(TSens& s, THorloge::time_point maintenant, int& attente) {
    while (!s.file.empty() && s.file.front().echeance <= maintenant) {
        if (!ecrit_tout(s.sortie, s.file.front().octets))
            return false;
        s.file.pop_front();
    }
    if (s.ferme && s.file.empty() && s.sortie >= 0) {
        if (s.socket)
            shutdown(s.sortie, SHUT_WR);
        else
            close(s.sortie);
        s.sortie = -1;
    }
    if (!s.file.empty()) {
        const auto reste =
            std::chrono::ceil<std::chrono::milliseconds>(s.file.front().echeance - maintenant);
        const int ms = static_cast<int>(reste.count());
        attente = attente < 0 ? ms : std::min(attente, ms);
    }
    return true;
}

// Takes in what `s`'s input holds, due after the delay.
void recoit(TSens& s, std::chrono::microseconds delai) {
    char tampon[65536];
    const ssize_t n = read(s.entree, tampon, sizeof tampon);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0)
        s.ferme = true;
    else
        s.file.push_back({THorloge::now() + delai, std::string(tampon, n)});
}

int socket_local(int port, bool ecoute) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<std::uint16_t>(port));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int un = 1;
    if (ecoute) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
        if (bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
            listen(fd, 64) != 0) {
            close(fd);
            return -1;
        }
    } else {
        if (connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
            close(fd);
            return -1;
        }
        // Each chunk leaves when it is due, not when the kernel has
        // gathered more.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    }
    return fd;
}

// One connection relayed: the client's socket and the server's.
struct TConnexion {
    int client;
    int serveur;
    TSens sens[2];
};

int relais_tcp(std::chrono::microseconds delai, int port, int cible) {
    const int ecoute = socket_local(port, true);
    if (ecoute < 0)
        return 1;
    std::list<TConnexion> connexions;
    for (;;) {
        const THorloge::time_point maintenant = THorloge::now();
        int attente = -1;
        for (auto c = connexions.begin(); c != connexions.end();) {
            bool bon = true;
            for (TSens& s : c->sens)
                bon = avance(s, maintenant, attente) && bon;
            if (!bon || (c->sens[0].sortie < 0 && c->sens[1].sortie < 0)) {
                close(c->client);
                close(c->serveur);
                c = connexions.erase(c);
            } else {
                ++c;
            }
        }
        std::vector<pollfd> attendus{{ecoute, POLLIN, 0}};
        std::vector<TSens*> lus{nullptr};
        for (TConnexion& c : connexions)
            for (TSens& s : c.sens) {
                attendus.push_back({s.ferme ? -1 : s.entree, POLLIN, 0});
                lus.push_back(&s);
            }
        if (poll(attendus.data(), attendus.size(), attente) < 0 && errno != EINTR)
            return 1;
        for (std::size_t i = 1; i < attendus.size(); ++i)
            if (attendus[i].revents != 0)
                recoit(*lus[i], delai);
        if (attendus[0].revents != 0) {
            const int client = accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int serveur = socket_local(cible, false);
            if (serveur < 0) {
                close(client);
                continue;
            }
            const int un = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
            TConnexion& c = connexions.emplace_back();
            c.client = client;
            c.serveur = serveur;
            c.sens[0] = {client, serveur, {}, false, true};
            c.sens[1] = {serveur, client, {}, false, true};
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const auto delai = std::chrono::microseconds(std::atol(argv[1]));
    signal(SIGPIPE, SIG_IGN);
    if (std::string(argv[2]) == "--tcp")
        return argc == 5 ? relais_tcp(delai, std::atoi(argv[3]), std::atoi(argv[4])) : 2;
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
        for (TSens& s : sens)
            if (!avance(s, maintenant, attente))
                return 0;
        if (sens[0].sortie < 0 && sens[1].sortie < 0)
            break;
        pollfd attendus[2];
        for (int i = 0; i < 2; ++i)
            attendus[i] = {sens[i].ferme ? -1 : sens[i].entree, POLLIN, 0};
        if (poll(attendus, 2, attente) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i)
            if (attendus[i].revents != 0)
                recoit(sens[i], delai);
    }
    int statut = 0;
    waitpid(serveur, &statut, 0);
    return 0;
}
