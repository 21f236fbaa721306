#include "platform/lecture_avance.h"

#include "platform/automontage.h"
#include "platform/chemin_du_dossier.h"
#include "platform/chemins.h"
#include "platform/enumeration_donnees.h"
#include "platform/enumeration_gio.h"
#include "platform/lecteurs.h"
#include "platform/pool_lecture.h"
#include "platform/verrou.h"
#include "platform/volume_parti.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <new>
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
// folders and bytes. 256 folders are far more than a delayed link needs
// in flight (the window, below), and let a walk busy with its handlers
// find its next folders read; past the bound the readers wait for the walk.
constexpr std::size_t dossiers_avance_max = 256;
constexpr std::size_t octets_avance_max = std::size_t{32} << 20;

// Entries of one folder examined by one reader: a folder larger than this
// is examined by several at once, since on FUSE (sshfs, ntfs-3g) each
// examination may be a round trip.
constexpr std::size_t entrees_par_morceau = 128;

// Not in every <linux/magic.h>.
constexpr unsigned long configfs_magic = 0x62656570;
constexpr unsigned long fusectl_magic = 0x65735543;
constexpr unsigned long mqueue_magic = 0x19800202;

// The file system type the mount table gives for the device `dev`.
std::string type_du_montage(dev_t dev) {
    std::string type;
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) {
        return type;
    }
    char* ligne = nullptr;
    std::size_t taille = 0;
    const std::string numeros = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    while (getline(&ligne, &taille, table) > 0) {
        // "36 35 98:0 /racine /point options... - type source options"
        const std::string_view texte(ligne);
        const auto champ3 = texte.find(' ', texte.find(' ') + 1);
        if (champ3 == std::string_view::npos ||
            texte.substr(champ3 + 1, numeros.size() + 1) != numeros + " ") {
            continue;
        }
        const auto tiret = texte.find(" - ");
        if (tiret == std::string_view::npos) {
            continue;
        }
        const auto debut = tiret + 3;
        type = std::string(texte.substr(debut, texte.find(' ', debut) - debut));
        break;
    }
    std::free(ligne);
    std::fclose(table);
    return type;
}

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
    // Counted in what is read ahead (read, not yet entered nor let go).
    bool compte = false;
    std::size_t octets = 0;
    // Times it could not be read for want of descriptors.
    int manques = 0;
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
    // Reads in flight, read ahead (counted nodes), their bytes.
    std::size_t en_vol = 0;
    std::size_t dossiers_avance = 0;
    std::size_t octets_avance = 0;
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

bool a_de_la_place(const TEtatL& e) {
    return e.en_vol < e.fenetre && e.dossiers_avance < dossiers_avance_max &&
           e.octets_avance < octets_avance_max &&
           TDescripteur::vivants() + 2 * (e.en_vol + 1) <= e.budget_descripteurs;
}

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
            if (!a_de_la_place(*etat)) {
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
    if (e.annule || e.fenetre == 0 || e.chemin.empty() || e.en_vol > e.fenetre / 2 ||
        e.dossiers_avance > dossiers_avance_max / 2 || e.octets_avance > octets_avance_max / 2 ||
        !a_de_la_place(e)) {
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
            e.octets_avance -= noeud->octets;
        }
        noeud->fd.reset();
        for (auto& enfant : noeud->enfants) {
            a_voir.push_back(std::move(enfant.second));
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

// One folder being read: its names, and its entries as the readers
// examine them.
struct TTravail {
    std::shared_ptr<TEtatL> etat;
    PNoeud noeud;
    std::shared_ptr<TDescripteur> fd;
    TEnumeration::TDonnees noms;
    TDossierLu lu;
    std::vector<char> presentes;
    std::atomic<std::size_t> restants{0};
    std::atomic<int> erreur_examen{0};
    // A part of it failed on its reader: its entries were not all examined.
    std::atomic<bool> echec{false};
};

void termine(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
             std::shared_ptr<TDescripteur> fd);

// A read whose reader failed (out of memory, say) still ends: its node is
// read, as a folder that could not be read, so that the walk waiting for it
// goes on and says so. Nothing when the read ended already. Allocates
// nothing.
void termine_en_echec(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud,
                      int erreur) noexcept {
    std::lock_guard verrou(etat->m);
    if (noeud->phase != TPhase::demande) {
        return;
    }
    --etat->en_vol;
    if (!etat->annule && !noeud->abandonne) {
        noeud->lu = TDossierLu{};
        noeud->lu.erreur = erreur;
        noeud->lu.echec = true;
    }
    noeud->phase = TPhase::lu;
    noeud->pret.store(true, std::memory_order_release);
    etat->reveille(noeud.get());
}

void finit_travail_sans_garde(const std::shared_ptr<TTravail>& t) {
    TDossierLu lu = std::move(t->lu);
    if (!t->presentes.empty()) {
        std::size_t garde = 0;
        for (std::size_t i = 0; i < lu.entrees.size(); ++i) {
            if (t->presentes[i] != 0) {
                if (garde != i) {
                    lu.entrees[garde] = std::move(lu.entrees[i]);
                }
                ++garde;
            }
        }
        lu.entrees.resize(garde);
    }
    if (lu.erreur_en_cours == 0) {
        lu.erreur_en_cours = t->erreur_examen.load();
    }
    lu.echec = lu.echec || t->echec.load();
    termine(t->etat, t->noeud, std::move(lu), std::move(t->fd));
}

void finit_travail(const std::shared_ptr<TTravail>& t) noexcept {
    try {
        finit_travail_sans_garde(t);
    } catch (...) {
        termine_en_echec(t->etat, t->noeud, erreur_de(std::current_exception()));
    }
}

// `parts` of the folder's parts are done; the last one done finishes it.
void fin_de_parts(const std::shared_ptr<TTravail>& t, std::size_t parts) noexcept {
    if (t->restants.fetch_sub(parts) == parts) {
        finit_travail(t);
    }
}

// Examines entries `debut` to `fin`. A failure on the way leaves the rest
// of them out and the folder marked as not read whole; the part still ends.
void examine_morceau(const std::shared_ptr<TTravail>& t, std::size_t debut,
                     std::size_t fin) noexcept {
    try {
        const int fd = t->fd->fd;
        const TPanneLecteur panne = panne_lecteur_essai.load(std::memory_order_relaxed);
        for (std::size_t i = debut; i < fin; ++i) {
            if (t->etat->annule_vu.load(std::memory_order_relaxed)) {
                return; // cancelled: nobody finishes this folder
            }
            const char* nom = t->noms.noms.data() + t->noms.debuts[i];
            if (panne != nullptr) {
                panne(TEtapeLecteur::examen, nom);
            }
            int erreur = 0;
            t->presentes[i] = static_cast<char>(examine_entree_lue(fd, nom, t->lu.entrees[i], erreur));
            if (erreur != 0 && echec_de_volume(erreur)) {
                int attendu = 0;
                t->erreur_examen.compare_exchange_strong(attendu, erreur);
            }
        }
    } catch (...) {
        t->echec.store(true);
    }
    fin_de_parts(t, 1);
}

// Reads the names of the folder open at `fd` and examines its entries,
// spread over several readers when there are many.
void lit_entrees(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
                 std::shared_ptr<TDescripteur> fd) {
    auto t = std::make_shared<TTravail>();
    t->etat = etat;
    t->noeud = noeud;
    t->lu = std::move(lu);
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
    t->lu.entrees.resize(n);
    t->presentes.assign(n, 0);
    const std::size_t morceaux = n == 0 ? 1 : (n + entrees_par_morceau - 1) / entrees_par_morceau;
    t->restants = morceaux;
    // From here on the parts own the read: each ends, failed or not, and
    // the last to end finishes the folder.
    TPoolLecture& pool = TPoolLecture::commun();
    std::size_t m = 1;
    try {
        for (; m < morceaux; ++m) {
            const std::size_t debut = m * entrees_par_morceau;
            const std::size_t fin = std::min(n, debut + entrees_par_morceau);
            pool.soumet(
                etat.get(), [t, debut, fin] { examine_morceau(t, debut, fin); }, false,
                t->lu.identite.peripherique);
        }
    } catch (...) {
        // The parts no reader was given are not examined.
        t->echec.store(true);
        fin_de_parts(t, morceaux - m);
    }
    examine_morceau(t, 0, std::min(n, entrees_par_morceau));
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
            noeud->phase = TPhase::non_demande;
            --etat->en_vol;
            etat->reveille(noeud.get());
            return;
        }
        if (!noeud->racine) {
            acces = acces_du_parent(*etat, *noeud);
        }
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
    lit_entrees(etat, noeud, std::move(lu), std::move(descripteur));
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

// A read ends: the node is read, its sub-folders known.
void termine(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
             std::shared_ptr<TDescripteur> fd) {
    std::vector<std::pair<std::uint32_t, PNoeud>> enfants;
    std::size_t octets = sizeof(TDossierLu);
    for (std::size_t i = 0; i < lu.entrees.size(); ++i) {
        const TEntreeRepertoire& entree = lu.entrees[i];
        octets += sizeof(TEntreeRepertoire) + entree.nom.capacity();
        if ((entree.attributs & attr_repertoire) != 0) {
            auto enfant = std::make_shared<TNoeud>();
            enfant->parent = noeud;
            enfant->profondeur = noeud->profondeur + 1;
            enfant->nom_hote = nom_vers_hote(entree.nom);
            enfant->examinee = entree.identite;
            enfant->lien = entree.lien;
            enfants.emplace_back(static_cast<std::uint32_t>(i), std::move(enfant));
            octets += sizeof(TNoeud) + 16;
        }
    }
    std::lock_guard verrou(etat->m);
    --etat->en_vol;
    if (etat->annule || noeud->abandonne) {
        noeud->phase = TPhase::lu;
        noeud->pret.store(true, std::memory_order_release);
        etat->reveille(noeud.get());
        return; // `lu` and `fd` are let go on return
    }
    noeud->lu = std::move(lu);
    noeud->enfants = std::move(enfants);
    noeud->a_ouvrir = noeud->enfants.size();
    if (fd && (noeud->racine || noeud->a_ouvrir > 0)) {
        try {
            etat->avec_descripteur.push_back(noeud);
            noeud->fd = std::move(fd);
        } catch (const std::bad_alloc&) {
            // Not kept: its sub-folders open by the names from above.
        }
    }
    noeud->octets = octets;
    noeud->compte = true;
    ++etat->dossiers_avance;
    etat->octets_avance += octets;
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
    try {
        TPoolLecture::commun().soumet(
            etat.get(), [etat, noeud] { lit(etat, noeud); }, false, volume_de(*noeud));
    } catch (...) {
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
    bool donne = false;
    try {
        donne = TPoolLecture::commun().soumet_en_avance(
            etat.get(), [etat, noeud] { lit(etat, noeud); }, volume_de(*noeud));
    } catch (...) {
        donne = false;
    }
    if (!donne) {
        noeud->phase = TPhase::non_demande;
        --etat->en_vol;
    }
}

// Under the lock: the walk takes the node as its own.
void decompte(TEtatL& e, TNoeud& noeud) {
    if (noeud.compte) {
        noeud.compte = false;
        --e.dossiers_avance;
        e.octets_avance -= noeud.octets;
    }
}

} // namespace

TLectureAvance::TLectureAvance(std::size_t fenetre) : etat(std::make_shared<TEtat>()) {
    etat->fenetre = fenetre;
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    const rlim_t souple = limite.rlim_cur == RLIM_INFINITY ? 1 << 20 : limite.rlim_cur;
    etat->budget_descripteurs = static_cast<std::size_t>(souple / 2);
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
    noeud->dossier_depart = dossier;
    noeud->avec_noms = avec_noms;
    std::lock_guard verrou(etat->m);
    lance(etat, noeud);
    return noeud;
}

TLectureAvance::PNoeud TLectureAvance::enfant(const PNoeud& parent, std::uint32_t indice) {
    std::lock_guard verrou(etat->m);
    for (auto& [i, enfant] : parent->enfants) {
        if (i == indice) {
            if (enfant->phase == TPhase::non_demande) {
                enfant->abandonne = false;
                lance(etat, enfant);
            }
            return enfant;
        }
    }
    return nullptr;
}

TLectureAvance::PNoeud TLectureAvance::autre(const PNoeud& parent, const std::string& nom_hote,
                                             bool lien, bool lu, const TIdentite& identite) {
    auto noeud = std::make_shared<TNoeud>();
    noeud->parent = parent;
    noeud->profondeur = parent->profondeur + 1;
    noeud->nom_hote = nom_hote;
    noeud->examinee = identite;
    noeud->lien = lien;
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
        oublie(*etat, enfants[position.curseur].second);
        ++position.curseur;
    }
    planifie(etat);
}

bool TLectureAvance::verifie_chemin(const PNoeud& noeud, const std::function<bool()>& attente,
                                    bool& mene, bool& parti) {
    mene = false;
    parti = false;
    auto noms = std::make_shared<std::vector<std::string>>();
    std::string hote;
    std::shared_ptr<TDescripteur> fd;
    {
        std::lock_guard verrou(etat->m);
        PNoeud n = noeud;
        while (n && !n->racine) {
            noms->push_back(n->nom_hote);
            n = n->parent.lock();
        }
        if (!n || etat->hote_depart.empty()) {
            return true; // no path names it: nothing more of it is given
        }
        hote = etat->hote_depart;
        if (!noeud->distant) {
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
    return fait;
}

std::size_t TLectureAvance::en_vol() const {
    std::lock_guard verrou(etat->m);
    return etat->en_vol + etat->dossiers_avance;
}
