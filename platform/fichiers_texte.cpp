#include "platform/fichiers_texte.h"

#include "platform/chemins.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ecrit_tout(int fd, const char* octets, std::size_t taille) {
    while (taille > 0) {
        const ssize_t ecrit = write(fd, octets, taille);
        if (ecrit < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        octets += ecrit;
        taille -= static_cast<std::size_t>(ecrit);
    }
    return true;
}

} // namespace

bool ecrit_ligne_crlf(const std::string& chemin_windows, const std::string& ligne) {
    const auto hote = chemin_hote(chemin_windows);
    if (!hote) {
        return false;
    }
    const int fd = open(hote->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    // The first failure ends the writing, but the file is closed in any case.
    const bool ecrit = ecrit_tout(fd, ligne.data(), ligne.size()) && ecrit_tout(fd, "\r\n", 2);
    const bool ferme = close(fd) == 0;
    return ecrit && ferme;
}

std::string lit_premiere_ligne(const std::string& chemin_windows) {
    std::string ligne;
    const auto hote = chemin_hote(chemin_windows);
    if (!hote) {
        return ligne;
    }
    const int fd = open(hote->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return ligne;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return ligne;
    }
    // The line ends at the first CR or byte 26 (the old end-of-text mark);
    // LF is an ordinary byte, and there is no length limit.
    char tampon[65536];
    for (;;) {
        const ssize_t lu = read(fd, tampon, sizeof tampon);
        if (lu < 0 && errno == EINTR) {
            continue;
        }
        if (lu <= 0) {
            break;
        }
        const std::string_view bloc(tampon, static_cast<std::size_t>(lu));
        const auto fin = bloc.find_first_of("\r\x1A");
        ligne.append(bloc.substr(0, fin));
        if (fin != std::string_view::npos) {
            break;
        }
    }
    close(fd);
    return ligne;
}
