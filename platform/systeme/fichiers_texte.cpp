#include "platform/systeme/fichiers_texte.h"

#include "platform/chemins/chemins.h"
#include "platform/systeme/temporaires.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string_view>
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

// The new file gets the owner and the group of the one it replaces, where
// this process may give them (the super-user, or a group of the user's
// own): otherwise it stays the writer's, as a new file would. Its mode is
// the old one's, given after, since a change of owner clears set-user-ID.
int garde_proprietaire_et_mode(int fd, const struct stat& avant) {
    struct stat nouveau {};
    if (fstat(fd, &nouveau) == 0 &&
        (nouveau.st_uid != avant.st_uid || nouveau.st_gid != avant.st_gid)) {
        if (fchown(fd, avant.st_uid, avant.st_gid) != 0) {
            // Not the owner's: at least the group, if the user is in it.
            (void)!fchown(fd, static_cast<uid_t>(-1), avant.st_gid);
        }
    }
    return fchmod(fd, avant.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace

int remplace_fichier(const std::string& hote,
                     const std::function<int(int fd, const std::string& temporaire)>& remplit) {
    if (hote.empty() || hote.back() == '/') {
        return EISDIR;
    }
    // What holds the name now: a file keeps its permissions (and a file that
    // may not be written stays as it is); a link is replaced by the file;
    // anything else is left alone.
    struct stat avant {};
    const bool existe = lstat(hote.c_str(), &avant) == 0;
    if (!existe && errno != ENOENT) {
        return errno;
    }
    if (existe && !S_ISLNK(avant.st_mode)) {
        if (!S_ISREG(avant.st_mode)) {
            return EISDIR;
        }
        if (access(hote.c_str(), W_OK) != 0) {
            return errno;
        }
    }
    const auto barre = hote.find_last_of('/');
    const std::string dossier = hote.substr(0, barre + 1);
    const std::string nom = hote.substr(barre + 1);
    // What an interrupted store of this name left goes first.
    retire_temporaires_abandonnes(dossier, nom);
    // Created anew (O_EXCL): never a file another store is writing. A name
    // taken (by a process of the same number in another PID namespace that
    // shares the folder) gives way to the next.
    std::optional<TTemporaireReserve> reserve;
    std::string temporaire;
    int fd = -1;
    for (int essai = 0; essai < 100 && fd < 0; ++essai) {
        reserve.emplace(nom);
        temporaire = dossier + reserve->nom();
        fd = open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return errno;
        }
    }
    if (fd < 0) {
        return EEXIST;
    }
    int erreur = 0;
    if (existe && !S_ISLNK(avant.st_mode)) {
        erreur = garde_proprietaire_et_mode(fd, avant);
    }
    if (erreur == 0) {
        erreur = remplit(fd, temporaire);
    }
    // What the writer left in the kernel's cache reaches the disk before
    // the name: a full disk or a share that drops says so here, or at the
    // close.
    if (erreur == 0 && fsync(fd) != 0) {
        erreur = errno;
    }
    // The file is closed in any case.
    if (close(fd) != 0 && erreur == 0) {
        erreur = errno;
    }
    if (erreur == 0 && rename(temporaire.c_str(), hote.c_str()) != 0) {
        erreur = errno;
    }
    if (erreur != 0) {
        unlink(temporaire.c_str());
        return erreur;
    }
    // The new name itself reaches the disk with the folder.
    const int fd_dossier =
        open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_dossier >= 0) {
        fsync(fd_dossier);
        close(fd_dossier);
    }
    return 0;
}

int remplace_par_octets(const std::string& hote, std::string_view octets) {
    return remplace_fichier(hote, [octets](int fd, const std::string&) {
        return ecrit_tout(fd, octets.data(), octets.size()) ? 0 : errno;
    });
}

bool ecrit_ligne_crlf(const std::string& chemin_windows, const std::string& ligne) {
    const auto hote = chemin_hote(chemin_windows);
    return hote && remplace_par_octets(*hote, ligne + "\r\n") == 0;
}

int ouvre_fichier_regulier(const std::string& hote, struct stat& st) {
    // The name is first taken without opening what it names (O_PATH opens
    // neither a device nor a pipe, and no driver acts on it): a link to a
    // watchdog or a serial port would act on a real open, a pipe would wait
    // for a writer. Only a regular file is then opened, the very one
    // examined, through the descriptor of the name.
    const int chemin = open(hote.c_str(), O_PATH | O_CLOEXEC);
    if (chemin < 0) {
        return -1;
    }
    if (fstat(chemin, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(chemin);
        return -1;
    }
    const std::string par_descripteur = "/proc/self/fd/" + std::to_string(chemin);
    const int fd = open(par_descripteur.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    close(chemin);
    return fd;
}

std::string lit_premiere_ligne(const std::string& chemin_windows) {
    std::string ligne;
    const auto hote = chemin_hote(chemin_windows);
    if (!hote) {
        return ligne;
    }
    struct stat st {};
    const int fd = ouvre_fichier_regulier(*hote, st);
    if (fd < 0) {
        return ligne;
    }
    // The line ends at the first CR or byte 26 (the old end-of-text mark);
    // LF is an ordinary byte.
    char tampon[taille_lue_maximum];
    std::size_t lus = 0;
    bool fin_trouvee = false;
    while (lus < sizeof tampon) {
        const ssize_t lu = read(fd, tampon + lus, sizeof tampon - lus);
        if (lu < 0 && errno == EINTR) {
            continue;
        }
        if (lu <= 0) {
            break;
        }
        const std::string_view bloc(tampon + lus, static_cast<std::size_t>(lu));
        lus += static_cast<std::size_t>(lu);
        const auto fin = bloc.find_first_of("\r\x1A");
        ligne.append(bloc.substr(0, fin));
        if (fin != std::string_view::npos) {
            fin_trouvee = true;
            break;
        }
    }
    close(fd);
    // A line that goes on past what is read would name another folder.
    if (!fin_trouvee && lus == sizeof tampon &&
        static_cast<std::uint64_t>(st.st_size) > sizeof tampon) {
        ligne.clear();
    }
    return ligne;
}
