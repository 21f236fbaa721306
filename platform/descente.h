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
// It holds what a walk needs at any depth without running out of the
// program's own resources: a folder's names, the names on the way down and
// one open descriptor for each of the first levels; deeper folders give
// their descriptor back while their sub-folders are walked and open again
// afterwards.
//
// Given the copy of a processing run, it takes a folder's entries from the
// copy when the copy holds the folder, and records into it the folders it
// reads from the disk; every rule above applies alike to both.
#include "platform/copie_parcours.h"
#include "platform/enumeration.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TDescente {
public:
    // `dossier`: the starting folder as Windows path text, without final
    // backslash except at a drive root. Nothing to walk when it cannot be
    // opened. `copie`: the run's copy, or null for the disk alone; a folder
    // is found in it by its path text, `dossier` followed by a backslash and
    // the name of each folder entered, and by its identity.
    explicit TDescente(const std::string& dossier, TCopieParcours* copie = nullptr);
    ~TDescente();
    TDescente(const TDescente&) = delete;
    TDescente& operator=(const TDescente&) = delete;

    // The next entry of the folder being walked; false when it has none left.
    bool suivante(TEntreeRepertoire& entree);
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
    bool rend_descripteurs(std::size_t epargne);
    void reprend_descripteur(std::size_t indice, int fd_enfant);
    void verifie_chemin_du_niveau();
    int ouvre_par_les_noms(std::size_t indice, const std::string* nom_en_plus, int drapeaux);
    int ouvre_en_rendant(int depuis, const char* nom, int drapeaux, std::size_t epargne);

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
    // Path text of the folder being walked, the key of the copy.
    std::string texte;
    // Host path of the starting folder, from which a folder without a
    // descriptor above it opens again.
    std::string hote_depart;
};
