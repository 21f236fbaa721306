// fs_lent: a read-only pass-through FUSE file system that can be made slow,
// stalled or failing on demand, to see how the program behaves on network
// shares and slow drives.
//
//   fs_lent SOURCE MOUNTPOINT CONTROL [STATS]
//
// CONTROL holds one line, re-read whenever it changes:
//   normal            every operation is passed through
//   delai MS          every operation first waits MS milliseconds, in parallel
//                     with the others (a network round trip)
//   bloque            every operation waits until the line changes, then
//                     follows the new line; an interrupted request (its
//                     process killed) gives up with EINTR
//   eio | enotconn | estale
//                     every operation answers that error
//   sans_types        every operation is passed through, but folder listings
//                     give no entry's kind (DT_UNKNOWN), as some file systems
//                     do: a reader must ask each entry what it is
// An optional second word, a path inside the mount ("bloque /lent"), limits
// the mode to that path and what lies below it; other paths stay normal.
//
// STATS, when given, is kept up to date (replaced whole) with the lines
// "operations N" (operations begun), "en_vol_max N" (most operations in
// flight at once) and "en_attente N" (operations held by "bloque" now).
#define FUSE_USE_VERSION 314
#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class TSorte { normal, delai, bloque, erreur, sans_types };

struct TMode {
    TSorte sorte = TSorte::normal;
    int millisecondes = 0;
    int erreur = 0;
    std::string prefixe; // empty: the whole mount
};

std::string source;
std::string controle;
std::string stats;

std::mutex verrou_mode;
TMode mode_courant;
struct stat controle_lu {};
bool controle_present = false;

std::mutex verrou_stats;
long operations = 0;
long en_vol = 0;
long en_vol_max = 0;
long en_attente = 0;

TMode lire_mode(const std::string& ligne) {
    std::istringstream flux(ligne);
    std::string mot;
    std::string prefixe;
    flux >> mot;
    TMode mode;
    if (mot == "delai") {
        long ms = -1;
        flux >> ms;
        if (!flux || ms < 0) {
            std::fprintf(stderr, "fs_lent: ligne de contrôle invalide : %s\n", ligne.c_str());
            return {};
        }
        mode.sorte = TSorte::delai;
        mode.millisecondes = static_cast<int>(ms);
    } else if (mot == "bloque") {
        mode.sorte = TSorte::bloque;
    } else if (mot == "eio" || mot == "enotconn" || mot == "estale") {
        mode.sorte = TSorte::erreur;
        mode.erreur = mot == "eio" ? EIO : mot == "enotconn" ? ENOTCONN : ESTALE;
    } else if (mot == "sans_types") {
        mode.sorte = TSorte::sans_types;
    } else if (!mot.empty() && mot != "normal") {
        std::fprintf(stderr, "fs_lent: ligne de contrôle invalide : %s\n", ligne.c_str());
        return {};
    }
    if (flux >> prefixe) {
        while (prefixe.size() > 1 && prefixe.back() == '/') {
            prefixe.pop_back();
        }
        mode.prefixe = prefixe == "/" ? "" : prefixe;
    }
    return mode;
}

// The mode now in force, the control file read again when it was replaced or
// changed since last time.
TMode mode_actuel() {
    struct stat st {};
    const bool present = ::stat(controle.c_str(), &st) == 0;
    std::lock_guard<std::mutex> garde(verrou_mode);
    const bool change =
        present != controle_present ||
        (present && (st.st_ino != controle_lu.st_ino || st.st_size != controle_lu.st_size ||
                     st.st_mtim.tv_sec != controle_lu.st_mtim.tv_sec ||
                     st.st_mtim.tv_nsec != controle_lu.st_mtim.tv_nsec));
    if (change) {
        controle_present = present;
        controle_lu = st;
        std::string ligne;
        if (present) {
            std::ifstream fichier(controle);
            std::getline(fichier, ligne);
        }
        mode_courant = lire_mode(ligne);
    }
    return mode_courant;
}

bool concerne(const TMode& mode, const char* chemin) {
    if (mode.prefixe.empty()) {
        return true;
    }
    const std::string c = chemin;
    return c.compare(0, mode.prefixe.size(), mode.prefixe) == 0 &&
           (c.size() == mode.prefixe.size() || c[mode.prefixe.size()] == '/');
}

// Under the lock of the counters.
void ecrire_stats() {
    if (stats.empty()) {
        return;
    }
    const std::string provisoire = stats + ".tmp";
    {
        std::ofstream fichier(provisoire, std::ios::trunc);
        fichier << "operations " << operations << "\nen_vol_max " << en_vol_max << "\nen_attente "
                << en_attente << "\n";
    }
    std::rename(provisoire.c_str(), stats.c_str());
}

// A request gives up its wait when its caller is interrupted or the file
// system is being stopped (the loop waits for every request to end).
bool abandon() {
    if (fuse_interrupted()) {
        return true;
    }
    fuse_context* contexte = fuse_get_context();
    return contexte != nullptr && contexte->fuse != nullptr &&
           fuse_session_exited(fuse_get_session(contexte->fuse));
}

// Short steps, so that an interrupt or a new mode is seen promptly.
constexpr auto pas = std::chrono::milliseconds(5);

// Counts one operation in flight for its lifetime.
class TEnVol {
public:
    TEnVol() {
        std::lock_guard<std::mutex> garde(verrou_stats);
        ++operations;
        ++en_vol;
        if (en_vol > en_vol_max) {
            en_vol_max = en_vol;
        }
        ecrire_stats();
    }
    ~TEnVol() {
        std::lock_guard<std::mutex> garde(verrou_stats);
        --en_vol;
    }
    TEnVol(const TEnVol&) = delete;
    TEnVol& operator=(const TEnVol&) = delete;
};

void compter_attente(long difference) {
    std::lock_guard<std::mutex> garde(verrou_stats);
    en_attente += difference;
    ecrire_stats();
}

// What the mode makes of an operation on `chemin` before it is passed
// through: 0 to go on, or a negated errno to answer.
int passage(const char* chemin) {
    bool attend = false;
    int resultat = 0;
    for (;;) {
        const TMode mode = mode_actuel();
        if (!concerne(mode, chemin) || mode.sorte == TSorte::normal ||
            mode.sorte == TSorte::sans_types) {
            break;
        }
        if (mode.sorte == TSorte::erreur) {
            resultat = -mode.erreur;
            break;
        }
        if (mode.sorte == TSorte::delai) {
            const auto fin =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(mode.millisecondes);
            while (std::chrono::steady_clock::now() < fin && !abandon()) {
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    pas, fin - std::chrono::steady_clock::now()));
            }
            resultat = abandon() ? -EINTR : 0;
            break;
        }
        // bloque: held until the line changes, then follows the new one.
        if (!attend) {
            attend = true;
            compter_attente(1);
        }
        if (abandon()) {
            resultat = -EINTR;
            break;
        }
        std::this_thread::sleep_for(pas);
    }
    if (attend) {
        compter_attente(-1);
    }
    return resultat;
}

std::string reel(const char* chemin) {
    return source + chemin;
}

int fl_getattr(const char* chemin, struct stat* st, fuse_file_info*) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    return ::lstat(reel(chemin).c_str(), st) == 0 ? 0 : -errno;
}

int fl_readlink(const char* chemin, char* tampon, size_t taille) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    const ssize_t n = ::readlink(reel(chemin).c_str(), tampon, taille - 1);
    if (n < 0) {
        return -errno;
    }
    tampon[n] = '\0';
    return 0;
}

int fl_open(const char* chemin, fuse_file_info* fi) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    if ((fi->flags & O_ACCMODE) != O_RDONLY) {
        return -EROFS;
    }
    const int fd = ::open(reel(chemin).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<uint64_t>(fd);
    // Every read reaches this file system, as on a share without a cache.
    fi->direct_io = 1;
    return 0;
}

int fl_read(const char* chemin, char* tampon, size_t taille, off_t position, fuse_file_info* fi) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    const ssize_t n = ::pread(static_cast<int>(fi->fh), tampon, taille, position);
    return n < 0 ? -errno : static_cast<int>(n);
}

int fl_statfs(const char* chemin, struct statvfs* st) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    return ::statvfs(reel(chemin).c_str(), st) == 0 ? 0 : -errno;
}

// Closing is never held nor failed: the descriptor must not leak.
int fl_release(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int fl_opendir(const char* chemin, fuse_file_info* fi) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    DIR* dossier = ::opendir(reel(chemin).c_str());
    if (dossier == nullptr) {
        return -errno;
    }
    fi->fh = reinterpret_cast<uint64_t>(dossier);
    return 0;
}

int fl_readdir(const char* chemin, void* tampon, fuse_fill_dir_t remplir, off_t, fuse_file_info* fi,
               fuse_readdir_flags) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    const TMode mode = mode_actuel();
    const bool sans_types = mode.sorte == TSorte::sans_types && concerne(mode, chemin);
    DIR* dossier = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(dossier);
    errno = 0;
    while (dirent* entree = ::readdir(dossier)) {
        struct stat st {};
        st.st_ino = entree->d_ino;
        if (sans_types) {
            st.st_mode = 0;
        } else if (entree->d_type != DT_UNKNOWN) {
            st.st_mode = DTTOIF(entree->d_type);
        } else if (::fstatat(::dirfd(dossier), entree->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            st.st_mode = 0;
        }
        if (remplir(tampon, entree->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) {
            return -ENOMEM;
        }
        errno = 0;
    }
    return errno == 0 ? 0 : -errno;
}

int fl_releasedir(const char*, fuse_file_info* fi) {
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

int fl_access(const char* chemin, int masque) {
    TEnVol vol;
    if (int r = passage(chemin)) {
        return r;
    }
    return ::access(reel(chemin).c_str(), masque) == 0 ? 0 : -errno;
}

void* fl_init(fuse_conn_info* connexion, fuse_config* config) {
    // Lookups in one folder run side by side, as on a network share: a
    // request held on one name does not hold the others.
    if (connexion->capable & FUSE_CAP_PARALLEL_DIROPS) {
        connexion->want |= FUSE_CAP_PARALLEL_DIROPS;
    }
    // Every lookup and every stat reaches this file system, so that the mode
    // applies to each of them at once.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    config->readdir_ino = 1;
    config->kernel_cache = 0;
    // The thread serving an interrupted request gets intr_signal (its
    // handler installed in main), which cuts its wait short.
    config->intr = 1;
    config->intr_signal = SIGUSR1;
    return nullptr;
}

// The file system does not outlive the process that started it: when that
// process ends, however it ends, it is stopped and unmounted.
void rien(int) {}

void surveiller_parent(pid_t parent) {
    while (::getppid() == parent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(::getpid(), SIGTERM);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage : fs_lent SOURCE POINT_DE_MONTAGE CONTROLE [STATS]\n");
        return 2;
    }
    char* absolu = ::realpath(argv[1], nullptr);
    if (absolu == nullptr) {
        std::perror("fs_lent: source");
        return 2;
    }
    source = absolu;
    std::free(absolu);
    if (source == "/") {
        source.clear();
    }
    // Kept absolute: the file system may change its working folder.
    controle = std::filesystem::absolute(argv[3]).string();
    if (argc == 5) {
        stats = std::filesystem::absolute(argv[4]).string();
        std::lock_guard<std::mutex> garde(verrou_stats);
        ecrire_stats();
    }

    fuse_operations ops{};
    ops.getattr = fl_getattr;
    ops.readlink = fl_readlink;
    ops.open = fl_open;
    ops.read = fl_read;
    ops.statfs = fl_statfs;
    ops.release = fl_release;
    ops.opendir = fl_opendir;
    ops.readdir = fl_readdir;
    ops.releasedir = fl_releasedir;
    ops.access = fl_access;
    ops.init = fl_init;

    struct sigaction action {};
    action.sa_handler = rien;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    std::thread(surveiller_parent, ::getppid()).detach();

    // allow_other and default_permissions: any user of the machine sees the
    // mount, with the permissions of the source, as on a real drive.
    std::vector<std::string> arguments = {
        argv[0], "-o", "ro,allow_other,default_permissions,fsname=fs_lent,subtype=lent"};
    std::vector<char*> pointeurs;
    for (std::string& a : arguments) {
        pointeurs.push_back(a.data());
    }
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(pointeurs.size()), pointeurs.data());
    fuse* fs = fuse_new(&args, &ops, sizeof(ops), nullptr);
    if (fs == nullptr) {
        return 1;
    }
    int resultat = 1;
    if (fuse_mount(fs, argv[2]) == 0) {
        if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
            // Enough threads that many requests of a parallel reader are
            // all in flight at once.
            fuse_loop_config* config = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(config, 256);
            fuse_loop_cfg_set_idle_threads(config, 16);
            resultat = fuse_loop_mt(fs, config) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(config);
            fuse_remove_signal_handlers(fuse_get_session(fs));
        }
        fuse_unmount(fs);
    }
    fuse_destroy(fs);
    fuse_opt_free_args(&args);
    return resultat;
}
