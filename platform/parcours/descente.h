#pragma once
// The way down of one recursive walk: the folder being walked and those it
// was reached through, from the folder where the walk started.
//
// It decides which sub-folders a walk enters, so that every walk ends: never
// a folder already on the way down (a link back to it would loop), a folder
// reached through a link at most once per walk (links cannot multiply the
// work), never a file system that holds no user files (proc, sysfs, ...).
// A folder reached by its own path is always walked.
//
// It never reads the disk itself: the readers (lecture_avance.h) open and
// read every folder, ahead of the walk, and the walk takes the folders in
// its own order. When a folder is not read yet, the walk waits for it and
// lets `attente` run about every 10 ms meanwhile (the window's events); when
// `attente` gives up, the folder is not entered and nothing of it is given.
//
// Given the copy of a processing run, it takes a folder's entries from the
// copy when the copy holds the folder, and records into it the folders it
// reads from the disk; every rule above applies alike to both.
#include "platform/parcours/copie_parcours.h"
#include "platform/parcours/enumeration.h"
#include "platform/parcours/lecture_avance.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct TRappelsDescente {
    // Runs while the walk waits for a folder; false: stop waiting.
    std::function<bool()> attente;
    // A folder that could not be read, or not to its end, because its
    // volume failed or went away, or its reader failed (lecture_avance.h,
    // echec_de_volume, TDossierLu::echec); its path text.
    std::function<void(const std::string&)> echec_volume;
    // Folders read ahead at once; 0: each folder is read when entered.
    std::size_t lecture_avance = TLectureAvance::fenetre_par_defaut;
    // The bytes the readers may hold ahead of the walk, and for tests, what
    // is told the bytes counted against them (TLectureAvance::fixe_borne).
    std::size_t octets_avance = TLectureAvance::octets_par_defaut;
    std::function<void(std::size_t)> suivi_octets;
    // The plain files whose size the walk may need (enumeration.h): the
    // others are given unexamined, from the disk and into the copy alike.
    // Empty: every entry is examined.
    TTailleVoulue taille_voulue;
};

class TDescente {
public:
    // `dossier`: the starting folder as Windows path text, without final
    // backslash except at a drive root. Nothing to walk when it cannot be
    // opened. `copie`: the run's copy, or null for the disk alone; a folder
    // is found in it by its path text, `dossier` followed by a backslash and
    // the name of each folder entered, and by its identity.
    explicit TDescente(const std::string& dossier, TCopieParcours* copie = nullptr,
                       TRappelsDescente rappels = {});
    ~TDescente();
    TDescente(const TDescente&) = delete;
    TDescente& operator=(const TDescente&) = delete;

    // What the walker would only step over: an entry of a folder that the
    // copy gives and that `sans_interet` finds of no interest (no folder it
    // would enter, nothing it would list) is passed without its name.
    using TTamis = TCopieParcours::TTamis;

    // The next entry of the folder being walked; false when it has none left.
    // Every entry given is examined (its size known).
    bool suivante(TEntreeRepertoire& entree);
    // The same, but an entry passed through `tamis` gives `passee` and
    // leaves `entree` as it was. An entry given unexamined (see
    // `taille_voulue`) that `tamis` does not find of no interest is examined
    // first, by a reader, waited for as a folder is; one gone meanwhile is
    // not given.
    bool suivante(TEntreeRepertoire& entree, const TTamis& tamis, bool& passee);
    // Enters the folder `entree`, just given by suivante(), which becomes
    // the folder being walked; false when the walk does not enter it.
    bool descend(const TEntreeRepertoire& entree);
    // Back to the folder the current one was entered from. Not at the start.
    // A folder of the first levels whose path no longer leads to it gives
    // no further entry.
    void remonte();
    // 0 in the starting folder.
    std::size_t profondeur() const;

    struct TNiveau;

private:
    // Where a level takes its entries from: the disk, through the readers,
    // or the run's copy (descente.cpp). The walk asks both the same things.
    struct TSource;
    struct TSourceDisque;
    struct TSourceCopie;

    bool demarre();
    // The next entry as read, examined or not.
    bool suivante_lue(TEntreeRepertoire& entree, const TTamis& tamis, bool& passee);
    // Examines `entree` of the folder being walked, given unexamined: 1
    // examined, 0 gone, -1 the wait given up.
    int examine_tard(TEntreeRepertoire& entree);
    // The identity checks of a descent, before and after the sub-folder is
    // read.
    bool descente_permise(const TEntreeRepertoire& entree, bool& sous_lien);
    bool dossier_attendu(const TEntreeRepertoire& entree, const TDossierLu& lu) const;
    void signale(const TDossierLu& lu, const std::string& texte_dossier);
    // The node of level `indice`, whose path text is `longueur` long.
    const TLectureAvance::PNoeud& noeud_de(std::size_t indice, std::size_t longueur);

    TRappelsDescente rappels;
    TLectureAvance lecture;
    std::vector<TNiveau> niveaux;
    // Identities on the way down: the ancestors of the starting folder, then
    // the folder of each level.
    std::vector<TIdentite> chemin;
    // Folders entered through a link during this walk.
    std::set<std::pair<std::uint64_t, std::uint64_t>> par_lien;
    // The starting folder lies on a file system without user files: its
    // entries are given, none of its sub-folders is entered.
    bool sans_descente = false;
    TCopieParcours* copie;
    // The copy held folders when the walk began: only then can a folder
    // read from the disk have a sub-folder in it.
    bool copie_garnie = false;
    // Path text of the folder being walked.
    std::string texte;
    TLectureAvance::PNoeud depart;
    bool demarree = false;
};
