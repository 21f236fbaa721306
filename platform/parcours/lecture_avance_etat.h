#pragma once
// What the files of the read-ahead share, inside this room: a node of the
// walk's tree as the readers see it, the state of one walk under its lock,
// a folder being read in parts, and the routines each file gives the
// others. The scheduling (lecture_avance_ordonnance.cpp) decides what is
// read and when, and hands reads to a launcher; reading a folder
// (lecture_dossier.cpp, lecture_parties.cpp), reopening by names
// (reouverture.cpp) and the path check on return (verification_chemin.cpp)
// are the readers' own.
#include "platform/concurrence/verrou.h"
#include "platform/parcours/enumeration_donnees.h"
#include "platform/parcours/lecture_avance.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lecture_avance {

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

inline TIdentite identite_de(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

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

struct TPosition {
    TLectureAvance::PNoeud noeud;
    // First of its sub-folders not passed by the walk.
    std::size_t curseur = 0;
};

} // namespace lecture_avance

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
    lecture_avance::TCharge charge;
    // What its read was charged when it was given back for want of room:
    // asked again once that fits.
    std::size_t estimation = 0;
    // Parts not yet given to the walk: those still examined, then those
    // examined.
    std::shared_ptr<lecture_avance::TTravail> travail;
    std::deque<lecture_avance::TPartiePrete> pretes;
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

namespace lecture_avance {

// What the walk let go of, freed outside the lock the readers need: what
// was read at once (its bytes count against the bound), the descriptors
// and nodes by a reader, since closing and freeing cost the walk's thread
// as much as the rest of its work on a folder.
struct TLaches {
    std::vector<std::shared_ptr<TDescripteur>> descripteurs;
    std::vector<TLectureAvance::PNoeud> noeuds;
    std::vector<TDossierLu> lus;
};

// Folders let go before a reader is handed what they held: a task for
// fewer would cost more than what it saves.
constexpr std::size_t laches_par_tache = 64;

} // namespace lecture_avance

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
    void fixe(lecture_avance::TCharge& charge, std::size_t octets) {
        std::size_t& total = charge.marche ? octets_marche : octets_avance;
        total = total - charge.octets + octets;
        charge.octets = octets;
        if (suivi_octets && !charge.marche) {
            suivi_octets(octets_avance);
        }
    }
    void a_la_marche(lecture_avance::TCharge& charge) {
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
    std::vector<lecture_avance::TPosition> chemin;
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
    // What the walk let go of and no reader has freed yet.
    lecture_avance::TLaches laches;
    // /proc/self/fd, in which the walk asks how the kernel names a folder's
    // descriptor (verification_chemin.cpp); -1 when it could not be opened.
    int descripteurs = -1;
    ~TEtat() {
        if (montages >= 0) {
            close(montages);
        }
        if (descripteurs >= 0) {
            close(descripteurs);
        }
    }
    void reveille(const TNoeud* noeud) {
        if (noeud == attendu) {
            cv.notify_all();
        }
    }
};

namespace lecture_avance {

using TEtatL = TLectureAvance::TEtat;
using PNoeud = TLectureAvance::PNoeud;
using TNoeud = TLectureAvance::TNoeud;
using TPhase = TNoeud::TPhase;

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

// The scheduling (lecture_avance_ordonnance.cpp), under the lock unless
// said otherwise.
std::size_t charge_initiale(const TNoeud& noeud);
bool a_de_la_place(const TEtatL& e, std::size_t octets = octets_lecture_min);
bool visite(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, std::size_t debut,
            const TNoeud* saute);
void planifie(const std::shared_ptr<TEtatL>& etat);
void oublie(TEtatL& e, const PNoeud& racine);
// Not under the lock: hands what the walk let go of to a reader once there
// is enough of it, or frees it here when `tout` (the walk's end).
void libere_laches(const std::shared_ptr<TEtatL>& etat, bool tout);
std::size_t octets_nom(std::size_t nom);
std::size_t octets_tenus(std::size_t ecrits, std::size_t capacite);
std::size_t octets_enfant(std::size_t nom);
std::size_t octets_partie(std::size_t n, std::size_t nom);
std::size_t octets_partie(const TEnumeration::TDonnees& noms, std::size_t debut, std::size_t fin);
std::size_t octets_estimes(std::uint64_t taille);
bool garde_la_lecture(TEtatL& e, TNoeud& noeud, std::size_t octets);
void lache_parties(TEtatL& e, TNoeud& noeud);
std::function<void()> lance_partie(const std::shared_ptr<TTravail>& t, bool ici, bool marche,
                                   bool sans_charge = false);
void lance_parties(const std::shared_ptr<TEtatL>& etat, TNoeud& noeud);
std::uint64_t volume_de(const TNoeud& noeud);
void lance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud);
void lance_en_avance(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud);
void prend(TEtatL& e, TNoeud& noeud);
void decompte(TEtatL& e, TNoeud& noeud);

// Reopening by names (reouverture.cpp).
void rend_descripteurs(TEtatL& e);
int ouvre_en_rendant(const std::shared_ptr<TEtatL>& etat, int depuis, const char* nom,
                     int drapeaux);
TAcces acces_du_parent(const TEtatL& e, const TNoeud& noeud);
bool a_l_identite(int fd, const TIdentite& identite);
int ouvre_parent(const std::shared_ptr<TEtatL>& etat, const TAcces& acces, TDescripteurTenu& tenu);

// A folder's entries examined in parts (lecture_parties.cpp).
void echoue_sous_verrou(TEtatL& e, const PNoeud& noeud, TTravail* t, int erreur) noexcept;
void termine_en_echec(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud,
                      int erreur) noexcept;
void echoue_travail(const std::shared_ptr<TTravail>& t, int erreur) noexcept;
void finit_partie_gardee(const std::shared_ptr<TTravail>& t,
                         const std::shared_ptr<TPartie>& p) noexcept;
void examine_morceau(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p,
                     std::size_t debut, std::size_t fin) noexcept;
void finit_partie(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p);
void publie(const std::shared_ptr<TEtatL>& etat, const std::shared_ptr<TTravail>& t,
            const std::shared_ptr<TPartie>& examinee);
void lit_entrees(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
                 std::shared_ptr<TDescripteur> fd, std::uint64_t taille);

// Reading a folder (lecture_dossier.cpp), on a reader.
void lit_dossier(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud);
void lit(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud) noexcept;
void termine(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
             std::shared_ptr<TDescripteur> fd);

// The path check (verification_chemin.cpp).
bool chemin_du_descripteur_est(int descripteurs, int fd, const std::string& depart,
                               const std::vector<std::string>& noms);
bool montages_changes(const TEtatL& e);

} // namespace lecture_avance
