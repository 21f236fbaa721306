#include "platform/lecture_avance.h"

#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/chemins/table_montages.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/concurrence/verrou.h"
#include "platform/enumeration_donnees.h"
#include "platform/enumeration_gio.h"
#include "platform/systeme/automontage.h"
#include "platform/systeme/chemin_du_dossier.h"
#include "platform/systeme/volume_parti.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<std::size_t> descripteurs_vivants{0};

// What is read ahead and not yet reached by the walk: at most this many
// folders. 256 folders are far more than a delayed link needs in flight
// (the window, below), and let a walk busy with its handlers find its next
// folders read; past the bound the readers wait for the walk. Their bytes
// are bounded too (TLectureAvance::octets_par_defaut): a read is charged
// before it starts, with what its folder's size lets guess (the least a
// read holds when its folder tells nothing), and the charge follows what it
// holds as its names and entries arrive; a read ahead that does not fit is
// given back, to be read once there is room or when the walk reaches it.
constexpr std::size_t dossiers_avance_max = 256;
constexpr std::size_t octets_lecture_min = std::size_t{16} << 10;

// A folder is examined in parts of this many entries, the walk taking one
// after the other: a folder of a million entries holds its names and a few
// parts, not a million examined entries. At most this many parts of the
// folder the walk is in are examined ahead of it.
constexpr std::size_t entrees_par_partie = 4096;
constexpr std::size_t parties_avance_max = 4;

// Entries of one folder examined by one reader: a folder larger than this
// is examined by several at once, since on FUSE (sshfs, ntfs-3g) each
// examination may be a round trip.
constexpr std::size_t entrees_par_morceau = 128;

// Not in every <linux/magic.h>.
constexpr unsigned long configfs_magic = 0x62656570;
constexpr unsigned long fusectl_magic = 0x65735543;
constexpr unsigned long mqueue_magic = 0x19800202;

// Whether a file system of type `type`, on device `dev`, holds no user
// files.
bool sans_fichiers_utilisateur(unsigned long type, dev_t dev) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case SECURITYFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case configfs_magic:
    case fusectl_magic:
    case mqueue_magic:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    case TMPFS_MAGIC:
        // devtmpfs gives the magic of tmpfs, which does hold user files:
        // only the mount table tells them apart.
        return type_du_montage(dev) == "devtmpfs";
    default:
        return false;
    }
}

struct TGenreVolume {
    // It holds no user files: such a tree is the kernel's, large or
    // endless, and its links lead all over the machine.
    bool sans_fichiers = false;
    // Its folders may be renamed elsewhere (another machine, a FUSE
    // daemon) without the kernel knowing at once: only a lookup of the
    // path tells where a folder now is.
    bool distant = false;
};

// Not in every <linux/magic.h> either.
constexpr unsigned long cifs_magic = 0xFF534D42;
constexpr unsigned long smb2_magic = 0xFE534D42;
constexpr unsigned long fuse_magic = 0x65735546;
constexpr unsigned long ceph_magic = 0x00C36400;

bool volume_distant(unsigned long type) {
    switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case cifs_magic:
    case smb2_magic:
    case fuse_magic:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case ceph_magic:
        return true;
    default:
        return false;
    }
}

// What the file system of the folder open at `fd`, on device `dev`, is.
TGenreVolume genre_volume(int fd, dev_t dev) {
    struct statfs sf {};
    if (fstatfs(fd, &sf) != 0) {
        // Unknown: looked up by its path, as a share's folders are.
        return {false, true};
    }
    return {sans_fichiers_utilisateur(static_cast<unsigned long>(sf.f_type), dev),
            volume_distant(static_cast<unsigned long>(sf.f_type))};
}

TIdentite identite_de(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool manque_de_descripteurs(int erreur) {
    return erreur == EMFILE || erreur == ENFILE;
}

// A descriptor owned from its open on, closed once at the end of its scope
// unless handed on: whatever a reader's calls throw, none leaks.
class TDescripteurTenu {
public:
    explicit TDescripteurTenu(int fd = -1) : fd_(fd) {}
    ~TDescripteurTenu() { reset(); }
    TDescripteurTenu(const TDescripteurTenu&) = delete;
    TDescripteurTenu& operator=(const TDescripteurTenu&) = delete;
    TDescripteurTenu& operator=(TDescripteurTenu&& autre) noexcept {
        if (this != &autre) {
            reset(autre.fd_);
            autre.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    // Closes the one held (errno kept: the caller may still read it).
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            const int garde = errno;
            close(fd_);
            errno = garde;
        }
        fd_ = fd;
    }
    // Handed to the node's shared descriptor, which closes it from then on.
    std::shared_ptr<TDescripteur> partage() {
        auto descripteur = std::make_shared<TDescripteur>(fd_);
        fd_ = -1;
        return descripteur;
    }

private:
    int fd_;
};

// The errno a reader's failure stands for.
int erreur_de(const std::exception_ptr& echec) noexcept {
    try {
        std::rethrow_exception(echec);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    } catch (const std::system_error& e) {
        const bool errno_ = e.code().category() == std::generic_category() ||
                            e.code().category() == std::system_category();
        return errno_ && e.code().value() != 0 ? e.code().value() : EIO;
    } catch (...) {
        return EIO;
    }
}

} // namespace

std::atomic<TPanneLecteur> panne_lecteur_essai{nullptr};

TDescripteur::TDescripteur(int fd) : fd(fd) {
    descripteurs_vivants.fetch_add(1, std::memory_order_relaxed);
}

TDescripteur::~TDescripteur() {
    close(fd);
    descripteurs_vivants.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t TDescripteur::vivants() {
    return descripteurs_vivants.load(std::memory_order_relaxed);
}

bool echec_de_volume(int erreur) {
    switch (erreur) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case EREMOTEIO:
    case EUCLEAN:
    case ETIMEDOUT:
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ENOLINK:
    case ECOMM:
    case EPROTO:
        return true;
    default:
        return false;
    }
}

namespace {

// Bytes counted, under the lock of the walk's TEtat; each charge is let
// go once (set to 0), whoever gets there first. Counted ahead of the walk
// (against the bound), or, once the walk waits for what it holds (the
// folder it asks for, the part of its folder it would wait for), as the
// walk's own.
struct TCharge {
    std::size_t octets = 0;
    bool marche = false;
};

struct TTravail;

// A part of a folder examined, not yet given to the walk.
struct TPartiePrete {
    std::vector<TEntreeRepertoire> entrees;
    // Its sub-folders, by their index in the part.
    std::vector<std::pair<std::uint32_t, std::shared_ptr<TLectureAvance::TNoeud>>> enfants;
    int erreur = 0;
    // A reader failed on it: not all its entries were examined.
    bool echec = false;
    TCharge charge;
};

} // namespace

struct TLectureAvance::TNoeud {
    // Everything above the lock line is fixed once the node is made.
    std::weak_ptr<TNoeud> parent;
    std::string nom_hote; // the name it is opened by in its parent
    // Its identity as its parent's entry examined it (links followed).
    TIdentite examinee;
    bool lien = false;
    bool racine = false;
    std::string dossier_depart; // the starting folder, Windows path text
    bool avec_noms = true;
    // Levels below the starting folder.
    std::size_t profondeur = 0;

    // Under the lock of the walk's TEtat.
    enum class TPhase { non_demande, demande, lu } phase = TPhase::non_demande;
    // Set with `phase` becoming lu, read without the lock by the walk that
    // waits for it (attend).
    std::atomic<bool> pret{false};
    // The walk no longer wants it: a reader that reads it lets go of it.
    bool abandonne = false;
    // The walk asked for it: it is read whatever the bound in bytes.
    bool voulu = false;
    // Counted in what is read ahead (read, not yet entered nor let go).
    bool compte = false;
    // Bytes counted for it: its read in flight, then its first part and
    // its sub-folders until the walk enters it.
    TCharge charge;
    // What its read was charged when it was given back for want of room:
    // asked again once that fits.
    std::size_t estimation = 0;
    // Parts not yet given to the walk: those still examined, then those
    // examined.
    std::shared_ptr<TTravail> travail;
    std::deque<TPartiePrete> pretes;
    // A reader failed on a part after the first was given: no more come.
    bool suite_en_echec = false;
    // Times it could not be read for want of descriptors.
    int manques = 0;
    // The mount table's state (TEtat::generation) when it was opened, or
    // when its path was last found to lead to it.
    std::uint64_t generation = 0;
    // Its descriptor, kept while sub-folders may still be opened from it.
    std::shared_ptr<TDescripteur> fd;
    // Sub-folders not yet opened from it.
    std::size_t a_ouvrir = 0;
    // Its sub-folders: entry index, node; in entry order.
    std::vector<std::pair<std::uint32_t, PNoeud>> enfants;

    // Written by the reader before `phase` becomes lu, read by the walk
    // after; the readers never touch them again.
    TDossierLu lu;
    bool distant = false; // see TGenreVolume
    // Id of the mount it was read on (volume_parti.h); 0 when unknown.
    std::uint64_t montage = 0;
};

namespace {

struct TPosition {
    TLectureAvance::PNoeud noeud;
    // First of its sub-folders not passed by the walk.
    std::size_t curseur = 0;
};

} // namespace

struct TLectureAvance::TEtat {
    TVerrou m;
    std::condition_variable_any cv;
    std::size_t fenetre = 0;
    bool annule = false;
    std::atomic<bool> annule_vu{false}; // read by readers between entries
    // Reads in flight, read ahead (counted nodes), the bytes of both.
    std::size_t en_vol = 0;
    std::size_t dossiers_avance = 0;
    std::size_t octets_avance = 0;
    std::size_t borne_octets = TLectureAvance::octets_par_defaut;
    std::size_t octets_marche = 0;
    std::function<void(std::size_t)> suivi_octets;
    // The plain files whose size the walk needs; set before the first read
    // is asked for and never changed after, so readers ask it unlocked.
    TTailleVoulue taille_voulue;
    void fixe(TCharge& charge, std::size_t octets) {
        std::size_t& total = charge.marche ? octets_marche : octets_avance;
        total = total - charge.octets + octets;
        charge.octets = octets;
        if (suivi_octets && !charge.marche) {
            suivi_octets(octets_avance);
        }
    }
    void a_la_marche(TCharge& charge) {
        if (!charge.marche) {
            const std::size_t octets = charge.octets;
            fixe(charge, 0);
            charge.marche = true;
            fixe(charge, octets);
        }
    }
    // Descriptors the read-ahead may hold, walks together: half the
    // process's limit, the other half left to the rest of the program and
    // to the folders the walk asks for itself.
    std::size_t budget_descripteurs = 0;
    // The walk's way down, as the read-ahead sees it.
    std::vector<TPosition> chemin;
    // Levels of `chemin` above the last with sub-folders after the one the
    // walk is in, from the top: the only ones worth a look, so that a look
    // costs nothing for the levels of a deep chain.
    std::vector<std::size_t> avec_suite;
    // Nodes that may hold a descriptor, to give them back when the process
    // runs out.
    std::vector<std::weak_ptr<TNoeud>> avec_descripteur;
    // Host path of the starting folder, from which a folder opens again
    // when no level above holds a descriptor.
    std::string hote_depart;
    // The folder the walk waits for, if it waits: only its read wakes it.
    const TNoeud* attendu = nullptr;
    // The mount table, which the kernel marks (POLLPRI) when a volume is
    // mounted or unmounted; how many changes the walk has seen in it.
    int montages = -1;
    std::uint64_t generation = 0;
    ~TEtat() {
        if (montages >= 0) {
            close(montages);
        }
    }
    void reveille(const TNoeud* noeud) {
        if (noeud == attendu) {
            cv.notify_all();
        }
    }
};

namespace {

using TEtatL = TLectureAvance::TEtat;
using PNoeud = TLectureAvance::PNoeud;
using TNoeud = TLectureAvance::TNoeud;
using TPhase = TNoeud::TPhase;

void lance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud);
void lance_en_avance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud);

// The charge of a read before it starts: what it was charged when it was
// given back, else the least a read holds.
std::size_t charge_initiale(const TNoeud& noeud) {
    return std::max(noeud.estimation, octets_lecture_min);
}

// Room for a read ahead of `octets` more bytes.
bool a_de_la_place(const TEtatL& e, std::size_t octets = octets_lecture_min) {
    return e.en_vol < e.fenetre && e.dossiers_avance < dossiers_avance_max &&
           e.octets_avance + octets <= e.borne_octets &&
           TDescripteur::vivants() + 2 * (e.en_vol + 1) <= e.budget_descripteurs;
}

void lance_parties(const std::shared_ptr<TEtatL>& etat, TNoeud& noeud);
void lache_parties(TEtatL& e, TNoeud& noeud);

// Asks, in the walk's order (depth first, nearest first), for the folders
// below `noeud`'s sub-folders from `debut` on; false once there is no room.
bool visite(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, std::size_t debut,
            const TNoeud* saute) {
    for (std::size_t k = debut; k < noeud->enfants.size(); ++k) {
        const PNoeud& enfant = noeud->enfants[k].second;
        // A folder reached through a link is read when the walk enters it:
        // most such links are not entered (loops, folders met already).
        if (enfant.get() == saute || enfant->lien || enfant->abandonne) {
            continue;
        }
        switch (enfant->phase) {
        case TPhase::non_demande:
            if (!a_de_la_place(*etat, charge_initiale(*enfant))) {
                return false;
            }
            lance_en_avance(etat, enfant);
            break;
        case TPhase::lu:
            if (!visite(etat, enfant, 0, nullptr)) {
                return false;
            }
            break;
        case TPhase::demande:
            break; // its sub-folders are not known yet
        }
    }
    return true;
}

// Fills the window of reads in flight. Under the lock; from the walk's
// thread when it moves, from a reader when a read ends. It starts only
// when the window or what is read ahead has half emptied, so that a walk
// that keeps up pays for a look over what is read ahead once for many
// folders, not once a folder.
void planifie(const std::shared_ptr<TEtatL>& etat) {
    TEtatL& e = *etat;
    if (e.annule || e.chemin.empty()) {
        return;
    }
    // The next parts of the folder the walk is in come before anything
    // below it.
    lance_parties(etat, *e.chemin.back().noeud);
    if (e.fenetre == 0 || e.en_vol > e.fenetre / 2 || e.dossiers_avance > dossiers_avance_max / 2 ||
        e.octets_avance > e.borne_octets / 2 || !a_de_la_place(e)) {
        return;
    }
    const TPosition& fond = e.chemin.back();
    if (fond.noeud->phase == TPhase::lu && !visite(etat, fond.noeud, fond.curseur, nullptr)) {
        return;
    }
    for (std::size_t j = e.avec_suite.size(); j-- > 0;) {
        const std::size_t k = e.avec_suite[j];
        const TPosition& position = e.chemin[k];
        if (!visite(etat, position.noeud, position.curseur, e.chemin[k + 1].noeud.get())) {
            return;
        }
    }
}

// Lets go of a node and of what was read ahead below it. Under the lock.
void oublie(TEtatL& e, const PNoeud& racine) {
    std::vector<PNoeud> a_voir{racine};
    while (!a_voir.empty()) {
        PNoeud noeud = std::move(a_voir.back());
        a_voir.pop_back();
        noeud->abandonne = true;
        if (noeud->compte) {
            noeud->compte = false;
            --e.dossiers_avance;
        }
        e.fixe(noeud->charge, 0);
        lache_parties(e, *noeud);
        noeud->fd.reset();
        for (auto& enfant : noeud->enfants) {
            if (enfant.second) { // null once passed
                a_voir.push_back(std::move(enfant.second));
            }
        }
        noeud->enfants.clear();
        if (noeud->phase == TPhase::lu) {
            noeud->lu = TDossierLu{};
        }
    }
}

// Out of descriptors: every node but the starting folder gives its own
// back; a sub-folder of a node without one opens by the names from a node
// above. Under the lock.
void rend_descripteurs(TEtatL& e) {
    std::vector<std::weak_ptr<TNoeud>> garde;
    for (auto& faible : e.avec_descripteur) {
        if (const PNoeud noeud = faible.lock()) {
            if (noeud->racine) {
                garde.push_back(noeud);
            } else {
                noeud->fd.reset();
            }
        }
    }
    e.avec_descripteur = std::move(garde);
}

int ouvre_en_rendant(const std::shared_ptr<TEtatL>& etat, int depuis, const char* nom,
                     int drapeaux) {
    int fd = openat(depuis, nom, drapeaux);
    if (fd < 0 && manque_de_descripteurs(errno)) {
        {
            std::lock_guard verrou(etat->m);
            rend_descripteurs(*etat);
        }
        fd = openat(depuis, nom, drapeaux);
    }
    return fd;
}

// How a reader reaches the folder a node is opened from.
struct TAcces {
    std::shared_ptr<TDescripteur> base; // null: from the starting folder's path
    std::vector<std::string> noms;      // then down these names, one at a time
    std::vector<TIdentite> identites;   // the identity each name must reach
    std::uint64_t peripherique = 0;     // device of the parent
    bool distant = false;               // the parent's file system (TGenreVolume)
    std::uint64_t montage = 0;          // the parent's mount
    bool possible = false;
};

// Under the lock: the descriptor of the parent, or the way to it by names
// from the nearest level above that holds one.
TAcces acces_du_parent(const TEtatL& e, const TNoeud& noeud) {
    TAcces acces;
    PNoeud parent = noeud.parent.lock();
    if (!parent || parent->phase != TPhase::lu) {
        return acces;
    }
    acces.peripherique = parent->lu.identite.peripherique;
    acces.distant = parent->distant;
    acces.montage = parent->montage;
    std::vector<PNoeud> montee;
    while (parent && !parent->fd) {
        montee.push_back(parent);
        if (parent->racine) {
            break;
        }
        parent = parent->parent.lock();
    }
    if (!parent) {
        return acces;
    }
    if (parent->fd) {
        acces.base = parent->fd;
    } else if (e.hote_depart.empty()) {
        return acces;
    }
    for (auto it = montee.rbegin(); it != montee.rend(); ++it) {
        if (!(*it)->racine) {
            acces.noms.push_back((*it)->nom_hote);
        }
        acces.identites.push_back((*it)->lu.identite);
    }
    acces.possible = true;
    return acces;
}

bool a_l_identite(int fd, const TIdentite& identite) {
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && identite_de(st) == identite;
}

// Opens the parent as `acces` says; -1 when it cannot. The folder reached
// by the names must be the one read before (moved or replaced meanwhile:
// its sub-folders are not entered). Each name is opened on its own, so
// that a path of links never meets the kernel's limit of 40 links. A
// descriptor opened here is held by `tenu`.
int ouvre_parent(const std::shared_ptr<TEtatL>& etat, const TAcces& acces, TDescripteurTenu& tenu) {
    if (acces.base && acces.noms.empty() && acces.identites.empty()) {
        return acces.base->fd;
    }
    constexpr int drapeaux = O_PATH | O_DIRECTORY | O_CLOEXEC;
    int fd = -1;
    std::size_t k = 0;
    if (acces.base) {
        fd = acces.base->fd;
    } else {
        tenu.reset(open(etat->hote_depart.c_str(), drapeaux));
        if (tenu.get() < 0 && manque_de_descripteurs(errno)) {
            {
                std::lock_guard verrou(etat->m);
                rend_descripteurs(*etat);
            }
            tenu.reset(open(etat->hote_depart.c_str(), drapeaux));
        }
        if (!a_l_identite(tenu.get(), acces.identites.front())) {
            if (tenu.get() >= 0) {
                tenu.reset();
                errno = ENOENT;
            }
            return -1;
        }
        fd = tenu.get();
        k = 1;
    }
    for (const std::string& nom : acces.noms) {
        tenu = TDescripteurTenu(ouvre_en_rendant(etat, fd, nom.c_str(), drapeaux));
        fd = tenu.get();
        if (fd < 0 || !a_l_identite(fd, acces.identites[k])) {
            if (fd >= 0) {
                tenu.reset();
                errno = ENOENT;
            }
            return -1;
        }
        ++k;
    }
    return fd;
}

// One part of a folder being examined.
struct TPartie {
    std::size_t debut = 0; // its names: [debut, fin)
    std::size_t fin = 0;
    std::vector<TEntreeRepertoire> entrees;
    std::vector<char> presentes;
    std::atomic<std::size_t> restants{0}; // pieces not yet examined
    // Under the lock.
    bool examinee = false;
    TCharge charge;
    // Made by the reader that ends it, outside the lock.
    std::vector<std::pair<std::uint32_t, PNoeud>> enfants;
    std::size_t octets = 0;
};

// One folder being read: its names, and its entries as the readers
// examine them, part after part.
struct TTravail {
    std::shared_ptr<TEtatL> etat;
    PNoeud noeud;
    std::shared_ptr<TDescripteur> fd;
    TEnumeration::TDonnees noms;
    TDossierLu lu; // until the first part is given
    std::atomic<int> erreur_examen{0};
    // A part of it failed on its reader: its entries were not all examined.
    std::atomic<bool> echec{false};
    std::size_t parties = 1;
    // What each part will hold (octets_partie), and how many of its names
    // are examined (marque_non_voulus), reckoned once the names are read.
    std::vector<std::size_t> estimations;
    std::vector<std::size_t> a_examiner;
    // Under the lock: parts begun, parts given (to the node), those begun
    // and not given yet (the first one is part `donnees`); the charge of the
    // names, held until the last part is given.
    std::size_t lancees = 0;
    std::size_t donnees = 0;
    std::deque<std::shared_ptr<TPartie>> en_cours;
    TCharge charge_noms;
    bool lache = false; // nobody wants the rest
    // The volume its parts' readers wait on (pool_lecture.h).
    std::uint64_t volume = 0;
};

void termine(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
             std::shared_ptr<TDescripteur> fd);
void publie(const std::shared_ptr<TEtatL>& etat, const std::shared_ptr<TTravail>& t,
            const std::shared_ptr<TPartie>& examinee);

// The bytes a name of `nom` bytes takes besides its string: a name longer
// than the string's own room takes a block of its own.
std::size_t octets_nom(std::size_t nom) {
    return nom > 15 ? (nom + 1 + 15) / 16 * 16 : 0;
}

// The bytes a buffer of `capacite` bytes holds, `ecrits` of them written: a
// large block's pages never written are no memory.
std::size_t octets_tenus(std::size_t ecrits, std::size_t capacite) {
    return std::min(capacite, ecrits + (std::size_t{64} << 10));
}

// The bytes a sub-folder's node takes, `nom` its name's length.
std::size_t octets_enfant(std::size_t nom) {
    return sizeof(TNoeud) + 32 + sizeof(std::pair<std::uint32_t, PNoeud>) + octets_nom(nom);
}

// The bytes a part of `n` entries will hold, names of `nom` bytes on
// average, sub-folders not counted.
std::size_t octets_partie(std::size_t n, std::size_t nom) {
    return n * (sizeof(TEntreeRepertoire) + 1 + octets_nom(nom)) + sizeof(TPartie) +
           sizeof(TDossierLu);
}

// The same for the part of names [debut, fin) of `noms`, whose types say
// which may be folders.
std::size_t octets_partie(const TEnumeration::TDonnees& noms, std::size_t debut, std::size_t fin) {
    std::size_t octets = octets_partie(0, 0);
    for (std::size_t i = debut; i < fin; ++i) {
        const char* nom = noms.noms.data() + noms.debuts[i];
        const std::size_t longueur = std::strlen(nom);
        octets += sizeof(TEntreeRepertoire) + 1 + octets_nom(longueur);
        const auto type = static_cast<unsigned char>(nom[-1]);
        if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
            octets += octets_enfant(longueur);
        }
    }
    return octets;
}

// What reading a folder of `taille` bytes (st_size) will hold: its names
// and its first part. A file system gives at least about 16 bytes of
// size per entry (tmpfs 20, ext4 12 and the name), or nothing useful
// (FUSE, some shares): then the charge is corrected once the names are
// read.
std::size_t octets_estimes(std::uint64_t taille) {
    const auto entrees = static_cast<std::size_t>(taille / 16);
    constexpr std::size_t nom = 16;
    return entrees * (nom + 2 + sizeof(std::size_t)) +
           octets_partie(std::min(entrees, entrees_par_partie), nom);
}

// Under the lock: the read of `noeud` holds `octets` now. A read ahead
// that no longer fits is given back (false): the node is asked again once
// its charge fits, or when the walk reaches it. The walk's own reads go on
// whatever they hold.
bool garde_la_lecture(TEtatL& e, TNoeud& noeud, std::size_t octets) {
    if (e.annule || noeud.abandonne) {
        e.fixe(noeud.charge, 0);
        return true; // let go when it ends
    }
    if (noeud.voulu || noeud.charge.marche ||
        e.octets_avance - noeud.charge.octets + octets <= e.borne_octets) {
        e.fixe(noeud.charge, octets);
        return true;
    }
    e.fixe(noeud.charge, 0);
    noeud.estimation = octets;
    noeud.phase = TPhase::non_demande;
    --e.en_vol;
    e.reveille(&noeud);
    return false;
}

// Under the lock: nothing more of the parts of `noeud` is wanted.
void lache_parties(TEtatL& e, TNoeud& noeud) {
    if (noeud.travail) {
        TTravail& t = *noeud.travail;
        t.lache = true;
        e.fixe(t.charge_noms, 0);
        for (const auto& partie : t.en_cours) {
            e.fixe(partie->charge, 0);
        }
        noeud.travail.reset();
    }
    for (TPartiePrete& prete : noeud.pretes) {
        e.fixe(prete.charge, 0);
    }
    noeud.pretes.clear();
}

void finit_partie(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p);

// A reader failed on a folder's read (out of memory, say): the read still
// ends, so that the walk waiting for it goes on and says so. Before its
// first part is given, the folder is read as one that could not be read;
// after, its further parts will not come and the walk ends it with what it
// was given. Under the lock; allocates nothing.
void echoue_sous_verrou(TEtatL& e, const PNoeud& noeud, TTravail* t, int erreur) noexcept {
    if (t != nullptr) {
        t->lache = true;
        e.fixe(t->charge_noms, 0);
        for (const auto& partie : t->en_cours) {
            e.fixe(partie->charge, 0);
        }
        if (noeud->travail.get() == t) {
            noeud->travail.reset();
        }
    }
    if (noeud->phase != TPhase::demande) {
        if (t != nullptr) {
            noeud->suite_en_echec = true;
            e.reveille(noeud.get());
        }
        return;
    }
    if (t == nullptr || t->donnees == 0) {
        --e.en_vol;
    }
    e.fixe(noeud->charge, 0);
    if (!e.annule && !noeud->abandonne) {
        noeud->lu = TDossierLu{};
        noeud->lu.erreur = erreur;
        noeud->lu.echec = true;
    }
    noeud->phase = TPhase::lu;
    noeud->pret.store(true, std::memory_order_release);
    e.reveille(noeud.get());
}

void termine_en_echec(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud,
                      int erreur) noexcept {
    std::lock_guard verrou(etat->m);
    echoue_sous_verrou(*etat, noeud, nullptr, erreur);
}

void echoue_travail(const std::shared_ptr<TTravail>& t, int erreur) noexcept {
    std::lock_guard verrou(t->etat->m);
    echoue_sous_verrou(*t->etat, t->noeud, t.get(), erreur);
}

// The last piece of a part examined: the part is given. A failure there
// ends the folder's read as failed.
void finit_partie_gardee(const std::shared_ptr<TTravail>& t,
                         const std::shared_ptr<TPartie>& p) noexcept {
    try {
        finit_partie(t, p);
    } catch (...) {
        echoue_travail(t, erreur_de(std::current_exception()));
    }
}

// Examines entries `debut` to `fin` of part `p`. A failure on the way
// leaves the rest of them out and the folder marked as not read whole; the
// piece still ends.
void examine_morceau(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p,
                     std::size_t debut, std::size_t fin) noexcept {
    try {
        const int fd = t->fd->fd;
        const TPanneLecteur panne = panne_lecteur_essai.load(std::memory_order_relaxed);
        for (std::size_t i = debut; i < fin; ++i) {
            if (t->etat->annule_vu.load(std::memory_order_relaxed)) {
                return; // cancelled: nobody finishes this folder
            }
            const char* nom = t->noms.noms.data() + t->noms.debuts[p->debut + i];
            if (panne != nullptr) {
                panne(TEtapeLecteur::examen, nom);
            }
            int erreur = 0;
            p->presentes[i] = static_cast<char>(examine_entree_lue(fd, nom, p->entrees[i], erreur));
            if (erreur != 0 && echec_de_volume(erreur)) {
                int attendu = 0;
                t->erreur_examen.compare_exchange_strong(attendu, erreur);
            }
        }
    } catch (...) {
        t->echec.store(true);
    }
    if (p->restants.fetch_sub(1) == 1) {
        finit_partie_gardee(t, p);
    }
}

// Under the lock: begins part `t->lancees`, charged what it will hold,
// spread over several readers when it has many entries. `ici`: the caller
// examines its first piece itself once the lock is let go (returned).
std::function<void()> lance_partie(const std::shared_ptr<TTravail>& t, bool ici, bool marche,
                                   bool sans_charge = false) {
    TEtatL& e = *t->etat;
    const std::size_t n = t->noms.debuts.size();
    // Everything that may fail for want of memory comes first: a part half
    // begun would never be given, and the walk would wait for it.
    auto p = std::make_shared<TPartie>();
    p->debut = t->lancees * entrees_par_partie;
    p->fin = std::min(n, p->debut + entrees_par_partie);
    const std::size_t taille = p->fin - p->debut;
    p->entrees.resize(taille);
    p->presentes.assign(taille, 0);
    // Several readers share a part only for the examinations it holds: the
    // files given unexamined cost a reader next to nothing.
    const std::size_t examens = t->a_examiner[t->lancees];
    const std::size_t morceaux = std::max<std::size_t>(
        1, std::min(taille, (examens + entrees_par_morceau - 1) / entrees_par_morceau));
    const auto debut_morceau = [taille, morceaux](std::size_t m) { return taille * m / morceaux; };
    std::function<void()> premier_morceau;
    if (ici) {
        premier_morceau = [t, p, fin = debut_morceau(1)] { examine_morceau(t, p, 0, fin); };
    }
    t->en_cours.push_back(p);
    ++t->lancees;
    p->charge.marche = marche;
    if (!sans_charge) {
        e.fixe(p->charge, t->estimations[t->lancees - 1]);
    }
    p->restants = morceaux;
    TPoolLecture& pool = TPoolLecture::commun();
    std::size_t m = ici ? 1 : 0;
    try {
        for (; m < morceaux; ++m) {
            const std::size_t debut = debut_morceau(m);
            const std::size_t fin = debut_morceau(m + 1);
            pool.soumet(
                t->etat.get(), [t, p, debut, fin] { examine_morceau(t, p, debut, fin); }, false,
                t->volume);
        }
    } catch (...) {
        // The pieces no reader was given are not examined. With none left
        // to end it, the part never would: the folder's read ends here.
        t->echec.store(true);
        if (p->restants.fetch_sub(morceaux - m) == morceaux - m) {
            echoue_sous_verrou(e, t->noeud, t.get(), ENOMEM);
        }
    }
    return premier_morceau;
}

// Under the lock: begins the next parts of the folder the walk is in, as
// many as fit in the bound and at most parties_avance_max ahead; at least
// one when the walk has none ahead, or it would wait for ever.
void lance_parties(const std::shared_ptr<TEtatL>& etat, TNoeud& noeud) {
    if (!noeud.travail || etat->annule) {
        return;
    }
    const std::shared_ptr<TTravail> t = noeud.travail;
    while (t->lancees < t->parties && !t->lache) {
        const std::size_t avance = t->en_cours.size() + noeud.pretes.size();
        if (avance >= parties_avance_max) {
            return;
        }
        const bool place = etat->octets_avance + t->estimations[t->lancees] <= etat->borne_octets;
        if (avance > 0 && !place) {
            return;
        }
        // None ahead and no room: the walk would wait for it, it is its own.
        try {
            lance_partie(t, false, !place);
        } catch (...) {
            echoue_sous_verrou(*etat, t->noeud, t.get(), erreur_de(std::current_exception()));
        }
    }
}

// The entries of a part examined: the gone ones left out, its sub-folders
// made; then it is given, in order, once the parts before it are.
void finit_partie(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p) {
    std::size_t garde = 0;
    std::size_t octets = sizeof(TPartie);
    for (std::size_t i = 0; i < p->entrees.size(); ++i) {
        if (p->presentes[i] == 0) {
            continue;
        }
        if (garde != i) {
            p->entrees[garde] = std::move(p->entrees[i]);
        }
        const TEntreeRepertoire& entree = p->entrees[garde];
        octets += octets_nom(entree.nom.capacity());
        if ((entree.attributs & attr_repertoire) != 0) {
            auto enfant = std::make_shared<TNoeud>();
            enfant->parent = t->noeud;
            enfant->profondeur = t->noeud->profondeur + 1;
            enfant->nom_hote = nom_vers_hote(entree.nom);
            enfant->examinee = entree.identite;
            enfant->lien = entree.lien;
            octets += octets_enfant(enfant->nom_hote.capacity());
            p->enfants.emplace_back(static_cast<std::uint32_t>(garde), std::move(enfant));
        }
        ++garde;
    }
    p->entrees.resize(garde);
    p->presentes = {};
    p->octets =
        octets + sizeof(TDossierLu) + p->entrees.capacity() * (sizeof(TEntreeRepertoire) + 1);
    publie(t->etat, t, p);
}

// Gives the parts examined, in order: the first makes the node read, the
// others wait for the walk in the node. The reader that gives the first
// part examines the next ones' first pieces itself.
void publie(const std::shared_ptr<TEtatL>& etat, const std::shared_ptr<TTravail>& t,
            const std::shared_ptr<TPartie>& examinee) {
    const PNoeud& noeud = t->noeud;
    std::unique_lock verrou(etat->m);
    examinee->examinee = true;
    while (!t->en_cours.empty() && t->en_cours.front()->examinee) {
        const std::shared_ptr<TPartie> p = t->en_cours.front();
        t->en_cours.pop_front();
        // Out of the parts under way, its charge goes with it: what it holds
        // is charged again where it lands.
        etat->fixe(p->charge, 0);
        const bool premiere = t->donnees++ == 0;
        if (premiere) {
            --etat->en_vol;
        }
        const bool derniere = t->donnees == t->parties;
        if (etat->annule || noeud->abandonne || t->lache) {
            etat->fixe(p->charge, 0);
            etat->fixe(t->charge_noms, 0);
            if (premiere) {
                etat->fixe(noeud->charge, 0);
                noeud->phase = TPhase::lu;
                noeud->pret.store(true, std::memory_order_release);
                etat->reveille(noeud.get());
            }
            continue;
        }
        const int erreur = t->erreur_examen.load();
        if (premiere) {
            TDossierLu& lu = noeud->lu;
            lu = std::move(t->lu);
            if (lu.erreur_en_cours == 0) {
                lu.erreur_en_cours = erreur;
            }
            lu.echec = lu.echec || t->echec.exchange(false);
            lu.entrees = std::move(p->entrees);
            lu.premier = 0;
            lu.suite = !derniere;
            noeud->enfants = std::move(p->enfants);
            noeud->a_ouvrir = noeud->enfants.size();
            if (noeud->racine || noeud->a_ouvrir > 0 || !derniere) {
                noeud->fd = t->fd;
                try {
                    etat->avec_descripteur.push_back(noeud);
                } catch (const std::bad_alloc&) {
                    // Kept all along: never given back for want of descriptors.
                }
            }
            if (!derniere) {
                noeud->travail = t;
            }
            if (noeud->voulu) {
                etat->a_la_marche(t->charge_noms);
            }
            etat->fixe(p->charge, 0);
            etat->fixe(noeud->charge, p->octets);
            noeud->compte = true;
            ++etat->dossiers_avance;
            noeud->phase = TPhase::lu;
            noeud->pret.store(true, std::memory_order_release);
        } else {
            TPartiePrete prete;
            prete.entrees = std::move(p->entrees);
            prete.enfants = std::move(p->enfants);
            prete.erreur = erreur;
            prete.echec = t->echec.exchange(false);
            prete.charge.marche = p->charge.marche;
            noeud->pretes.push_back(std::move(prete));
            etat->fixe(noeud->pretes.back().charge, p->octets);
        }
        if (derniere) {
            etat->fixe(t->charge_noms, 0);
            if (noeud->travail == t) {
                noeud->travail.reset();
            }
        }
        if (!etat->chemin.empty() && etat->chemin.back().noeud == noeud) {
            lance_parties(etat, *noeud);
        }
        if (premiere) {
            planifie(etat);
        }
        etat->reveille(noeud.get());
    }
}

// Reads the names of the folder open at `fd` and examines its entries, in
// parts, each spread over several readers when it has many.
void lit_entrees(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
                 std::shared_ptr<TDescripteur> fd, std::uint64_t taille) {
    auto t = std::make_shared<TTravail>();
    t->etat = etat;
    t->noeud = noeud;
    t->lu = std::move(lu);
    t->volume = t->lu.identite.peripherique;
    // A large folder's names would be copied at each doubling of their
    // buffers, the old and the new held at once: room for as many as its
    // size lets guess is set aside first. What is not written of it is
    // only address space.
    const auto entrees = static_cast<std::size_t>(taille / 20);
    if (entrees > entrees_par_partie) {
        t->noms.noms.reserve(entrees * 24);
        t->noms.debuts.reserve(entrees);
    }
    // Read from the descriptor in hand, which stays the node's alone:
    // `t->noms` never holds it, so nothing closes it twice. A GVFS share's
    // folder lists quicker through GIO (enumeration_gio.h).
    t->lu.erreur_en_cours =
        noeud->distant && lit_noms_gio(t->noms, fd->fd) ? 0 : lit_noms(t->noms, fd->fd);
    if (t->lu.erreur_en_cours != 0 && !echec_de_volume(t->lu.erreur_en_cours)) {
        t->lu.erreur_en_cours = 0;
    }
    t->fd = std::move(fd);
    const std::size_t n = t->noms.debuts.size();
    t->parties = n == 0 ? 1 : (n + entrees_par_partie - 1) / entrees_par_partie;
    t->estimations.resize(t->parties);
    t->a_examiner.resize(t->parties);
    for (std::size_t k = 0; k < t->parties; ++k) {
        const std::size_t debut = k * entrees_par_partie;
        const std::size_t fin = std::min(n, (k + 1) * entrees_par_partie);
        t->estimations[k] = octets_partie(t->noms, debut, fin);
        // The plain files the walk has no use for are given unexamined.
        t->a_examiner[k] = marque_non_voulus(t->noms, debut, fin, etat->taille_voulue);
    }
    const std::size_t octets_noms = octets_tenus(t->noms.noms.size(), t->noms.noms.capacity()) +
                                    octets_tenus(t->noms.debuts.size() * sizeof(std::size_t),
                                                 t->noms.debuts.capacity() * sizeof(std::size_t));
    if (t->parties == 1 && octets_noms + t->estimations[0] <= octets_lecture_min) {
        // Most folders: within what the read was charged before it started,
        // which it keeps until it ends. Nobody else knows `t` yet.
        lance_partie(t, true, false, true)();
        return;
    }
    std::function<void()> premier_morceau;
    {
        std::lock_guard verrou(etat->m);
        // The names are known: the read is charged what it holds, its
        // names, and its first part when it begins.
        if (!garde_la_lecture(*etat, *noeud, octets_noms + t->estimations[0])) {
            return;
        }
        const bool marche = noeud->charge.marche;
        etat->fixe(noeud->charge, 0);
        if (!etat->annule && !noeud->abandonne) {
            t->charge_noms.marche = marche;
            etat->fixe(t->charge_noms, octets_noms);
        }
        try {
            premier_morceau = lance_partie(t, true, marche);
        } catch (...) {
            echoue_sous_verrou(*etat, noeud, t.get(), erreur_de(std::current_exception()));
            return;
        }
    }
    premier_morceau();
}

// Whether the kernel names the folder open at `fd` by the path `depart`
// followed by `noms`. It then leads to that folder: the kernel names a
// folder by the entries that lead to it now, and a path with the same text
// names the same entries, with no link among them. Asked of /proc, which
// never waits on the folder's volume, so the walk asks it itself; on a
// file system whose folders may move behind the kernel's back (TGenreVolume)
// only a lookup tells. False when the texts differ or cannot be read: the
// path is then looked up.
bool chemin_du_descripteur_est(int fd, const std::string& depart,
                               const std::vector<std::string>& noms) {
    std::string attendu = depart;
    for (const std::string& nom : noms) {
        if (attendu.empty() || attendu.back() != '/') {
            attendu += '/';
        }
        attendu += nom;
    }
    char lien[40];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    std::string texte(attendu.size() + 1, '\0');
    const ssize_t n = readlink(lien, texte.data(), texte.size());
    return n >= 0 && static_cast<std::size_t>(n) == attendu.size() &&
           texte.compare(0, attendu.size(), attendu) == 0;
}

// The read of one node, on a reader.
void lit_dossier(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud) {
    TAcces acces;
    {
        std::lock_guard verrou(etat->m);
        if (etat->annule || noeud->abandonne) {
            etat->fixe(noeud->charge, 0);
            noeud->phase = TPhase::non_demande;
            --etat->en_vol;
            etat->reveille(noeud.get());
            return;
        }
        if (!noeud->racine) {
            acces = acces_du_parent(*etat, *noeud);
        }
        noeud->generation = etat->generation;
    }
    if (const TPanneLecteur panne = panne_lecteur_essai.load(std::memory_order_relaxed)) {
        panne(TEtapeLecteur::ouverture, noeud->nom_hote.c_str());
    }
    TDossierLu lu;
    TDescripteurTenu fd;
    if (noeud->racine) {
        const auto resolu = resout_chemin(noeud->dossier_depart);
        lu.ancetres = identites_ancetres(noeud->dossier_depart);
        if (resolu) {
            fd.reset(open(resolu->hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (fd.get() < 0 && manque_de_descripteurs(errno)) {
                {
                    std::lock_guard verrou(etat->m);
                    rend_descripteurs(*etat);
                }
                fd.reset(open(resolu->hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            }
            lu.erreur = fd.get() < 0 ? errno : 0;
            lu.racine_lecteur = resolu->racine;
            std::lock_guard verrou(etat->m);
            if (fd.get() >= 0) {
                etat->hote_depart = resolu->hote;
            }
        } else {
            lu.erreur = ENOENT;
        }
    } else {
        if (!acces.possible) {
            lu.erreur = ENOENT;
        } else {
            TDescripteurTenu parent_tenu;
            const int parent = ouvre_parent(etat, acces, parent_tenu);
            if (parent < 0) {
                lu.erreur = errno != 0 ? errno : ENOENT;
            } else {
                fd.reset(ouvre_en_rendant(etat, parent, noeud->nom_hote.c_str(),
                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                lu.erreur = fd.get() < 0 ? errno : 0;
            }
        }
        // Its parent listed it: when it can no longer be opened because
        // the volume it was on went away, it is a folder not read.
        lu.echec = fd.get() < 0 && volume_parti(lu.erreur, acces.montage);
        // One sub-folder less to open from the parent, which gives its
        // descriptor back after the last one, unless the walk may come back
        // to it and check its path (verifie_chemin).
        std::lock_guard verrou(etat->m);
        if (const PNoeud p = noeud->parent.lock()) {
            if (p->a_ouvrir > 0 && --p->a_ouvrir == 0 && !p->racine &&
                p->profondeur >= TLectureAvance::niveaux_verifies) {
                p->fd.reset();
            }
        }
    }
    if (fd.get() < 0 && manque_de_descripteurs(lu.erreur)) {
        // Not lost: asked again when the walk reaches it.
        std::lock_guard verrou(etat->m);
        etat->fixe(noeud->charge, 0);
        noeud->phase = TPhase::non_demande;
        ++noeud->manques;
        --etat->en_vol;
        etat->reveille(noeud.get());
        return;
    }
    struct stat st {};
    if (fd.get() >= 0 && fstat(fd.get(), &st) != 0) {
        lu.erreur = errno;
        fd.reset();
    }
    if (fd.get() < 0) {
        termine(etat, noeud, std::move(lu), nullptr);
        return;
    }
    // What its size lets guess: a read ahead that will not fit is given
    // back before its names are read. Most folders hold less than the
    // least a read is charged, and cost no look.
    if (const std::size_t estimes = octets_estimes(static_cast<std::uint64_t>(st.st_size));
        noeud->avec_noms && estimes > octets_lecture_min) {
        std::lock_guard verrou(etat->m);
        if (!garde_la_lecture(*etat, *noeud, std::max(estimes, charge_initiale(*noeud)))) {
            fd.reset();
            return;
        }
    }
    lu.identite = identite_de(st);
    // The folder opened must be the one examined under that name; an
    // automount point examined gives the root of its volume once opened,
    // which only the mount table tells apart from a name replaced.
    if (!noeud->racine && !(lu.identite == noeud->examinee)) {
        TIdentite ouverte;
        lu.examine = dossier_ouvert_est_examine(fd.get(), noeud->examinee, ouverte);
        // The root of a volume its parent listed, whose volume went away:
        // its mount point shows the folder under it.
        lu.echec = !lu.examine && noeud->examinee.peripherique != acces.peripherique &&
                   peripherique_parti(noeud->examinee.peripherique);
    }
    // A file system is looked at only where the device changes, so a walk
    // inside one file system pays nothing for it; so is the mount, by
    // which a volume gone is told from a folder deleted.
    bool distant = acces.distant;
    std::uint64_t montage = acces.montage;
    if (noeud->racine || static_cast<std::uint64_t>(st.st_dev) != acces.peripherique) {
        const TGenreVolume genre = genre_volume(fd.get(), st.st_dev);
        lu.sans_fichiers = genre.sans_fichiers;
        distant = genre.distant;
        montage = id_montage(fd.get());
    }
    noeud->distant = distant;
    noeud->montage = montage;
    auto descripteur = fd.partage();
    if (!noeud->avec_noms) {
        termine(etat, noeud, std::move(lu), std::move(descripteur));
        return;
    }
    lit_entrees(etat, noeud, std::move(lu), std::move(descripteur),
                static_cast<std::uint64_t>(st.st_size));
}

// A reader's failure never leaves the read pending: the walk would wait
// for it for ever.
void lit(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud) noexcept {
    try {
        lit_dossier(etat, noeud);
    } catch (...) {
        termine_en_echec(etat, noeud, erreur_de(std::current_exception()));
    }
}

// A read ends with no entries (not opened, or its names not asked for):
// the node is read.
void termine(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
             std::shared_ptr<TDescripteur> fd) {
    std::lock_guard verrou(etat->m);
    --etat->en_vol;
    if (etat->annule || noeud->abandonne) {
        etat->fixe(noeud->charge, 0);
        noeud->phase = TPhase::lu;
        noeud->pret.store(true, std::memory_order_release);
        etat->reveille(noeud.get());
        return; // `lu` and `fd` are let go on return
    }
    noeud->lu = std::move(lu);
    if (fd && noeud->racine) {
        try {
            etat->avec_descripteur.push_back(noeud);
            noeud->fd = std::move(fd);
        } catch (const std::bad_alloc&) {
            // Not kept: its sub-folders open by its path.
        }
    }
    etat->fixe(noeud->charge, sizeof(TDossierLu));
    noeud->compte = true;
    ++etat->dossiers_avance;
    noeud->phase = TPhase::lu;
    noeud->pret.store(true, std::memory_order_release);
    etat->reveille(noeud.get());
    planifie(etat);
}

// The volume a node's read waits on, for the readers (pool_lecture.h): the
// device its parent's entry gave; for the starting folder, not known before
// it opens, its path text stands for it.
std::uint64_t volume_de(const TNoeud& noeud) {
    if (noeud.racine) {
        return volume_du_chemin(noeud.dossier_depart);
    }
    return noeud.examinee.peripherique;
}

// Under the lock. A read that no reader could be given is not asked for:
// the walk asks again when it reaches the folder.
void lance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud) {
    noeud->phase = TPhase::demande;
    ++etat->en_vol;
    if (noeud->voulu) {
        etat->a_la_marche(noeud->charge);
    }
    etat->fixe(noeud->charge, charge_initiale(*noeud));
    try {
        TPoolLecture::commun().soumet(
            etat.get(), [etat, noeud] { lit(etat, noeud); }, false, volume_de(*noeud));
    } catch (...) {
        etat->fixe(noeud->charge, 0);
        noeud->phase = TPhase::non_demande;
        --etat->en_vol;
        throw;
    }
}

// Under the lock: a read ahead, refused on a volume that holds a stuck
// reader (a share that froze), or that no reader could be given; the node
// is then read when the walk reaches it.
void lance_en_avance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud) {
    noeud->phase = TPhase::demande;
    ++etat->en_vol;
    etat->fixe(noeud->charge, charge_initiale(*noeud));
    bool donne = false;
    try {
        donne = TPoolLecture::commun().soumet_en_avance(
            etat.get(), [etat, noeud] { lit(etat, noeud); }, volume_de(*noeud));
    } catch (...) {
        donne = false;
    }
    if (!donne) {
        etat->fixe(noeud->charge, 0);
        noeud->phase = TPhase::non_demande;
        --etat->en_vol;
    }
}

// Under the lock: the walk asks for the node; what its read holds is the
// walk's from now on.
void prend(TEtatL& e, TNoeud& noeud) {
    noeud.voulu = true;
    e.a_la_marche(noeud.charge);
    if (noeud.travail) {
        e.a_la_marche(noeud.travail->charge_noms);
    }
}

// Under the lock: the walk takes the node as its own.
void decompte(TEtatL& e, TNoeud& noeud) {
    if (noeud.compte) {
        noeud.compte = false;
        --e.dossiers_avance;
        e.fixe(noeud.charge, 0);
    }
}

} // namespace

TLectureAvance::TLectureAvance(std::size_t fenetre) : etat(std::make_shared<TEtat>()) {
    etat->fenetre = fenetre;
    // Read by no one: only its mark of a change is looked at. /proc never
    // waits on a volume.
    etat->montages = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    const rlim_t souple = limite.rlim_cur == RLIM_INFINITY ? 1 << 20 : limite.rlim_cur;
    etat->budget_descripteurs = static_cast<std::size_t>(souple / 2);
}

void TLectureAvance::fixe_borne(std::size_t octets, std::function<void(std::size_t)> suivi) {
    std::lock_guard verrou(etat->m);
    etat->borne_octets = octets;
    etat->suivi_octets = std::move(suivi);
}

void TLectureAvance::fixe_taille_voulue(TTailleVoulue voulue) {
    std::lock_guard verrou(etat->m);
    etat->taille_voulue = std::move(voulue);
}

TLectureAvance::~TLectureAvance() {
    {
        std::lock_guard verrou(etat->m);
        etat->annule = true;
        etat->annule_vu = true;
        for (auto& position : etat->chemin) {
            oublie(*etat, position.noeud);
        }
        etat->chemin.clear();
        etat->avec_suite.clear();
        etat->avec_descripteur.clear();
    }
    // What no reader started is dropped; what a reader holds stays with it.
    TPoolLecture::commun().retire(etat.get());
}

TLectureAvance::PNoeud TLectureAvance::depart(const std::string& dossier, bool avec_noms) {
    auto noeud = std::make_shared<TNoeud>();
    noeud->racine = true;
    noeud->voulu = true;
    noeud->dossier_depart = dossier;
    noeud->avec_noms = avec_noms;
    std::lock_guard verrou(etat->m);
    lance(etat, noeud);
    return noeud;
}

TLectureAvance::PNoeud TLectureAvance::enfant(const PNoeud& parent, std::uint32_t indice) {
    std::lock_guard verrou(etat->m);
    // The sub-folders are in entry order: found by halves, so that a folder
    // of many sub-folders costs no scan from its first for each.
    auto& enfants = parent->enfants;
    const auto trouve =
        std::lower_bound(enfants.begin(), enfants.end(), indice,
                         [](const auto& paire, std::uint32_t i) { return paire.first < i; });
    if (trouve == enfants.end() || trouve->first != indice || !trouve->second) {
        return nullptr;
    }
    const PNoeud& enfant = trouve->second;
    prend(*etat, *enfant);
    if (enfant->phase == TPhase::non_demande) {
        enfant->abandonne = false;
        lance(etat, enfant);
    }
    return enfant;
}

TLectureAvance::PNoeud TLectureAvance::autre(const PNoeud& parent, const std::string& nom_hote,
                                             bool lien, bool lu, const TIdentite& identite) {
    auto noeud = std::make_shared<TNoeud>();
    noeud->parent = parent;
    noeud->profondeur = parent->profondeur + 1;
    noeud->nom_hote = nom_hote;
    noeud->examinee = identite;
    noeud->lien = lien;
    noeud->voulu = true;
    std::lock_guard verrou(etat->m);
    if (lu) {
        noeud->lu.identite = identite;
        // Its file system unknown: its sub-folders are looked up by path.
        noeud->distant = true;
        noeud->phase = TPhase::lu;
        noeud->pret.store(true, std::memory_order_release);
    } else {
        lance(etat, noeud);
    }
    return noeud;
}

bool TLectureAvance::attend(const PNoeud& noeud, const std::function<bool()>& attente) {
    // On a disk that answers at once, the folder is read within a few tens
    // of microseconds: looked at for that long before the walk sleeps, which
    // spares a sleep and a wake-up for each folder.
    attend_en_tournant(attente_avant_sommeil,
                       [&] { return noeud->pret.load(std::memory_order_acquire); });
    std::unique_lock verrou(etat->m);
    prend(*etat, *noeud);
    const auto lu = [&] {
        if (noeud->phase == TPhase::non_demande) {
            // Not read for want of descriptors: asked again, once a pass
            // has let others give theirs back.
            noeud->abandonne = false;
            lance(etat, noeud);
        }
        return noeud->phase == TPhase::lu;
    };
    // Only the read of this folder wakes the walk.
    etat->attendu = noeud.get();
    const bool pret = attend_les_lecteurs(etat->cv, verrou, lu, attente);
    etat->attendu = nullptr;
    return pret;
}

bool TLectureAvance::attend_suite(const PNoeud& noeud, const std::function<bool()>& attente) {
    std::unique_lock verrou(etat->m);
    TDossierLu& lu = noeud->lu;
    const auto prete = [&] {
        if (!noeud->pretes.empty()) {
            return true;
        }
        if (!noeud->travail) {
            return true; // let go: nothing more comes
        }
        lance_parties(etat, *noeud);
        return false;
    };
    etat->attendu = noeud.get();
    const bool pret = attend_les_lecteurs(etat->cv, verrou, prete, attente);
    etat->attendu = nullptr;
    if (!pret) {
        return false;
    }
    if (noeud->pretes.empty()) {
        lu.suite = false;
        lu.echec = lu.echec || noeud->suite_en_echec;
        return true;
    }
    TPartiePrete partie = std::move(noeud->pretes.front());
    noeud->pretes.pop_front();
    // The walk takes the part as its own: it no longer counts as ahead.
    etat->fixe(partie.charge, 0);
    const auto premier = static_cast<std::uint32_t>(lu.premier + lu.entrees.size());
    lu.premier = premier;
    lu.entrees = std::move(partie.entrees);
    if (lu.erreur_en_cours == 0) {
        lu.erreur_en_cours = partie.erreur;
    }
    lu.echec = lu.echec || partie.echec;
    for (auto& [indice, enfant] : partie.enfants) {
        noeud->enfants.emplace_back(premier + indice, std::move(enfant));
    }
    noeud->a_ouvrir += partie.enfants.size();
    lu.suite = !noeud->pretes.empty() || noeud->travail;
    planifie(etat);
    return true;
}

const TDossierLu& TLectureAvance::lu(const PNoeud& noeud) {
    return noeud->lu;
}

TDossierLu& TLectureAvance::lu_modifiable(const PNoeud& noeud) {
    return noeud->lu;
}

void TLectureAvance::entre(const PNoeud& noeud) {
    std::lock_guard verrou(etat->m);
    decompte(*etat, *noeud);
    if (!etat->chemin.empty()) {
        // Whether the folder left for `noeud` has sub-folders after it.
        const TPosition& parent = etat->chemin.back();
        const auto& enfants = parent.noeud->enfants;
        std::size_t j = parent.curseur;
        while (j < enfants.size() && enfants[j].second != noeud) {
            ++j;
        }
        const bool suite =
            j < enfants.size() ? j + 1 < enfants.size() : parent.curseur < enfants.size();
        if (suite) {
            etat->avec_suite.push_back(etat->chemin.size() - 1);
        }
    }
    etat->chemin.push_back(TPosition{noeud, 0});
    planifie(etat);
}

void TLectureAvance::sort() {
    std::lock_guard verrou(etat->m);
    if (etat->chemin.empty()) {
        return;
    }
    oublie(*etat, etat->chemin.back().noeud);
    etat->chemin.pop_back();
    if (!etat->avec_suite.empty() && etat->avec_suite.back() + 1 == etat->chemin.size()) {
        etat->avec_suite.pop_back();
    }
    planifie(etat);
}

void TLectureAvance::passe(std::uint32_t indice) {
    std::unique_lock verrou(etat->m, std::defer_lock);
    if (etat->chemin.empty()) {
        return;
    }
    TPosition& position = etat->chemin.back();
    auto& enfants = position.noeud->enfants;
    // Only this thread changes the way down and these sub-folders: a look
    // without the lock says whether there is anything to let go.
    if (position.curseur >= enfants.size() || enfants[position.curseur].first >= indice) {
        return;
    }
    verrou.lock();
    while (position.curseur < enfants.size() && enfants[position.curseur].first < indice) {
        // Passed: nothing asks for it again, and a folder of many
        // sub-folders would otherwise keep a node for each.
        PNoeud passe = std::move(enfants[position.curseur].second);
        oublie(*etat, passe);
        ++position.curseur;
    }
    planifie(etat);
}

namespace {

// Whether a volume was mounted or unmounted since the last look: the
// kernel marks the mount table once for each look after a change. Asked
// without the lock: /proc answers at once.
bool montages_changes(const TEtatL& e) {
    if (e.montages < 0) {
        return false;
    }
    pollfd p{e.montages, POLLPRI, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0;
}

} // namespace

bool TLectureAvance::toujours_accessible(const PNoeud& noeud,
                                         const std::function<bool()>& attente) {
    const bool change = montages_changes(*etat);
    {
        std::lock_guard verrou(etat->m);
        if (change) {
            ++etat->generation;
        }
        if (noeud->generation == etat->generation) {
            return true;
        }
    }
    bool mene = false;
    bool parti = false;
    return verifie_chemin(noeud, attente, mene, parti) && mene;
}

bool TLectureAvance::verifie_chemin(const PNoeud& noeud, const std::function<bool()>& attente,
                                    bool& mene, bool& parti) {
    mene = false;
    parti = false;
    auto noms = std::make_shared<std::vector<std::string>>();
    std::string hote;
    std::shared_ptr<TDescripteur> fd;
    const bool change = montages_changes(*etat);
    std::uint64_t generation = 0;
    {
        std::lock_guard verrou(etat->m);
        if (change) {
            ++etat->generation;
        }
        generation = etat->generation;
        PNoeud n = noeud;
        while (n && !n->racine) {
            noms->push_back(n->nom_hote);
            n = n->parent.lock();
        }
        if (!n || etat->hote_depart.empty()) {
            return true; // no path names it: nothing more of it is given
        }
        hote = etat->hote_depart;
        // The kernel names a descriptor by the path it was opened by even
        // when a volume mounted since covers it: after a change of the
        // mount table, only a lookup tells.
        if (!noeud->distant && noeud->generation == generation) {
            fd = noeud->fd;
        }
    }
    std::reverse(noms->begin(), noms->end());
    if (fd && chemin_du_descripteur_est(fd->fd, hote, *noms)) {
        mene = true;
        return true;
    }
    auto resultat = std::make_shared<std::atomic<bool>>(false);
    auto volume_perdu = std::make_shared<std::atomic<bool>>(false);
    const TIdentite identite = noeud->lu.identite;
    const std::uint64_t montage = noeud->montage;
    const bool fait = execute_en_fond(
        [noms, hote = std::move(hote), identite, montage, resultat, volume_perdu] {
            try {
                std::vector<std::string_view> vues(noms->begin(), noms->end());
                const bool y_mene = chemin_mene_au_dossier(hote, vues, identite);
                // Gone with its volume rather than moved: the walk says so.
                volume_perdu->store(!y_mene && volume_parti(ENOENT, montage));
                resultat->store(y_mene);
            } catch (...) {
                // The host could not be asked: as when it cannot tell, the
                // folder's own entries are still its own.
                resultat->store(true);
            }
        },
        attente, true, identite.peripherique);
    mene = fait && resultat->load();
    parti = fait && !mene && volume_perdu->load();
    if (mene) {
        std::lock_guard verrou(etat->m);
        noeud->generation = generation;
    }
    return fait;
}

std::size_t TLectureAvance::en_vol() const {
    std::lock_guard verrou(etat->m);
    return etat->en_vol + etat->dossiers_avance;
}
