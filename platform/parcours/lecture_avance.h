#pragma once
// The reading of a walk, done by the readers (pool_lecture.h) ahead of it.
//
// The walk (descente.h) asks for each folder it enters and consumes the
// folders one after the other in its own order, on its own thread; the
// readers open the folders, read their names and examine every entry, and
// read ahead the sub-folders that the walk will enter next: depth first,
// nearest first, many at once. What is read ahead is bounded in folders, in
// bytes and in descriptors. Ending the walk (the end, a stop, the listing
// limit) cancels what no reader has started; a read stuck in the kernel is
// left to its reader, which owns what it touches.
#include "platform/parcours/enumeration.h"
#include "platform/systeme/classes_erreurs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One descriptor, closed by whoever lets go of it last: a reader opening a
// sub-folder holds the folder's own while the walk may have let it go.
struct TDescripteur {
    explicit TDescripteur(int fd);
    ~TDescripteur();
    TDescripteur(const TDescripteur&) = delete;
    TDescripteur& operator=(const TDescripteur&) = delete;
    const int fd;
    // Descriptors held this way by every walk of the program.
    static std::size_t vivants();
};

// What the readers found of one folder.
struct TDossierLu {
    // errno of opening it; 0 when it opened.
    int erreur = 0;
    // errno of a read error midway: reading its names, or examining an
    // entry. What was read before it is given.
    int erreur_en_cours = 0;
    // The folder opened (device, inode).
    TIdentite identite;
    // It lies on a file system that holds no user files. Looked at only
    // where the device differs from its parent's, and for the starting
    // folder.
    bool sans_fichiers = false;
    // Starting folder: the root of a drive (no "." and "..").
    bool racine_lecteur = false;
    // Its entries in enumeration order, "." and ".." left out: all of them,
    // or for a large folder, read in parts, those of the part the walk
    // holds (attend_suite gives the next).
    std::vector<TEntreeRepertoire> entrees;
    // Index in the folder of entrees[0]; more parts to come.
    std::uint32_t premier = 0;
    bool suite = false;
    // A sub-folder: the folder opened is the one its parent's entry
    // examined under that name, or the volume mounted on the automount
    // point examined (automontage.h). False: the name was replaced
    // meanwhile (by a link elsewhere, say), or the name shown does not give
    // the host name back.
    bool examine = true;
    // Starting folder: its identity and its ancestors'.
    std::vector<TIdentite> ancetres;
    // It counts as a folder that could not be read, or not whole, whatever
    // `erreur` says: its volume went away while the walk was on it (see
    // volume_parti.h), or its reader failed (out of memory, say).
    bool echec = false;
};

// For tests: when set, runs on the reader before a folder is opened
// (`ouverture`, with its host name, empty for the starting folder) and
// before each of its entries is examined or given unexamined (`examen`,
// with the entry's host name). What it throws is a failure of that reader.
enum class TEtapeLecteur { ouverture, examen };
using TPanneLecteur = void (*)(TEtapeLecteur etape, const char* nom);
extern std::atomic<TPanneLecteur> panne_lecteur_essai;

class TLectureAvance {
public:
    struct TNoeud;
    using PNoeud = std::shared_ptr<TNoeud>;
    struct TEtat;

    // Folders in flight at once by default, see the .cpp.
    static constexpr std::size_t fenetre_par_defaut = 32;
    // Bytes that what is read ahead and the reads in flight may hold by
    // default, see the .cpp.
    static constexpr std::size_t octets_par_defaut = std::size_t{32} << 20;
    // Levels below the starting folder (itself 0) whose path verifie_chemin
    // checks when the walk comes back to them: a deeper chain would pay for
    // a path of its whole depth at each return. They keep their descriptor
    // while the walk may come back to them.
    static constexpr std::size_t niveaux_verifies = 64;

    // `fenetre`: folders read ahead in flight at once; 0 reads each folder
    // only when the walk asks for it.
    explicit TLectureAvance(std::size_t fenetre);
    // The bound in bytes of what the readers hold ahead of the walk (reads
    // in flight included); `suivi`, for tests, is told the bytes counted
    // against it each time they change, on whatever thread changes them.
    void fixe_borne(std::size_t octets, std::function<void(std::size_t)> suivi = {});
    // The plain files whose size the walk needs (enumeration.h): the others
    // are given unexamined. Before the first folder is asked for.
    void fixe_taille_voulue(TTailleVoulue voulue);
    // Cancels what is pending; never waits for a reader.
    ~TLectureAvance();
    TLectureAvance(const TLectureAvance&) = delete;
    TLectureAvance& operator=(const TLectureAvance&) = delete;

    // Asks for the starting folder (Windows path text); its names only
    // when `avec_noms`.
    PNoeud depart(const std::string& dossier, bool avec_noms);
    // The sub-folder at entry `indice` of the read folder `parent`, asked
    // for now if it was not yet; null when that entry is no folder.
    PNoeud enfant(const PNoeud& parent, std::uint32_t indice);
    // A sub-folder of a folder the walk takes from elsewhere (the run's
    // copy): `lu` is true for a folder that needs no reading (its entries
    // come from elsewhere too) and whose identity is `identite`; else it is
    // asked for now.
    PNoeud autre(const PNoeud& parent, const std::string& nom_hote, bool lien, bool lu,
                 const TIdentite& identite);

    // Waits until `noeud` is read, running `attente` about every 10 ms in
    // between; false when `attente` gave up (the folder counts as not read).
    bool attend(const PNoeud& noeud, const std::function<bool()>& attente);
    // The folder the walk is in has handed out the entries of its part
    // (TDossierLu::suite): waits for the next part, as attend() does, and
    // puts it in its TDossierLu. False when `attente` gave up.
    bool attend_suite(const PNoeud& noeud, const std::function<bool()>& attente);
    // Result of a read folder (after attend).
    static const TDossierLu& lu(const PNoeud& noeud);
    static TDossierLu& lu_modifiable(const PNoeud& noeud);

    // The walk enters the read folder `noeud`; it leaves the folder it is
    // in; it has handed out entry `indice` of the folder it is in (the
    // sub-folders before it will not be entered).
    void entre(const PNoeud& noeud);
    void sort();
    void passe(std::uint32_t indice);

    // Whether the path of the read folder `noeud` (the starting folder's
    // host path, then the host name of each folder down to it) still leads
    // to it, links followed; asked of a reader, waited for as attend()
    // does. False when `attente` gave up; `mene` is then false. When it
    // does not lead there, `parti` says whether the folder's volume went
    // away meanwhile (volume_parti.h).
    bool verifie_chemin(const PNoeud& noeud, const std::function<bool()>& attente, bool& mene,
                        bool& parti);

    // Whether the read folder `noeud`, which the walk enters, is still the
    // one its path leads to when a volume was mounted or unmounted since it
    // was opened: a volume mounted over it, or over a folder above it,
    // leaves its descriptor on the folder covered, whose entries no path
    // reaches any more. The path is then looked up as verifie_chemin() does;
    // otherwise nothing is asked. False when it no longer leads to it, or
    // when `attente` gave up.
    bool toujours_accessible(const PNoeud& noeud, const std::function<bool()>& attente);

    // Reads in flight and read ahead now, for tests.
    std::size_t en_vol() const;

private:
    std::shared_ptr<TEtat> etat;
};
