#include "platform/descente.h"

#include "platform/automontage.h"
#include "platform/chemin_du_dossier.h"
#include "platform/chemins.h"
#include "platform/enumeration_donnees.h"
#include "platform/lecteurs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The first levels keep their descriptor all along; past them, one level in
// `pas_gardes` does, so that a folder whose descriptor was given back opens
// again from a near one.
constexpr std::size_t niveaux_gardes = 64;
constexpr std::size_t pas_gardes = 256;

bool garde_son_descripteur(std::size_t indice) {
    return indice < niveaux_gardes || indice % pas_gardes == 0;
}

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

// Whether the folder open at `fd`, on device `dev`, lies on a file system
// that holds no user files: such a tree is the kernel's, large or endless,
// and its links lead all over the machine.
bool sans_fichiers_utilisateur(int fd, dev_t dev) {
    struct statfs sf {};
    if (fstatfs(fd, &sf) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(sf.f_type)) {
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

bool a_l_identite(int fd, const TIdentite& identite) {
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
           TIdentite{static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino)} == identite;
}

} // namespace

struct TDescente::TNiveau {
    // Empty (no descriptor) for a folder that the copy gives.
    TEnumeration enumeration;
    TIdentite identite;
    // The host name this folder was entered by, to open it again from an
    // ancestor; empty for the starting folder.
    std::string nom_hote;
    // Length of the path text of the folder above.
    std::size_t longueur_texte = 0;
    // Its entries as the copy keeps them.
    std::optional<TCopieParcours::TLecture> lecture;
    // Records what the disk gives into the copy.
    std::unique_ptr<TCopieParcours::TEnregistrement> enregistrement;
    // Entered through a link; and entered through a link or below a folder
    // that was.
    bool lien = false;
    bool sous_lien = false;

    TNiveau(TEnumeration enumeration, const TIdentite& identite, std::string nom_hote,
            std::size_t longueur_texte)
        : enumeration(std::move(enumeration)), identite(identite), nom_hote(std::move(nom_hote)),
          longueur_texte(longueur_texte) {}
};

TDescente::TDescente(const std::string& dossier, TCopieParcours* copie)
    : copie(copie), texte(dossier) {
    chemin = identites_ancetres(dossier);
    const auto resolu = resout_chemin(dossier);
    int fd = -1;
    struct stat st {};
    if (resolu) {
        fd = open(resolu->hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && fstat(fd, &st) != 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        sans_descente = sans_fichiers_utilisateur(fd, st.st_dev);
        hote_depart = resolu->hote;
    }
    const TIdentite identite{static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino)};
    std::optional<TCopieParcours::TLecture> lecture;
    if (copie != nullptr && fd >= 0) {
        lecture = copie->lecture(texte, identite);
        if (lecture) {
            close(fd);
            fd = -1;
        }
    }
    // Windows gives "." and ".." everywhere but at a drive's root.
    niveaux.emplace_back(TEnumeration(fd, resolu && !resolu->racine), identite, std::string(), 0);
    niveaux.back().lecture = lecture;
    // A folder whose sub-folders are not entered is no folder for the copy:
    // a later mask reaching it by its name must look at its file system.
    if (copie != nullptr && fd >= 0 && !sans_descente) {
        niveaux.back().enregistrement =
            std::make_unique<TCopieParcours::TEnregistrement>(*copie, texte, identite);
    }
}

TDescente::~TDescente() = default;

std::size_t TDescente::profondeur() const {
    return niveaux.size() - 1;
}

bool TDescente::suivante(TEntreeRepertoire& entree) {
    TNiveau& niveau = niveaux.back();
    if (niveau.lecture) {
        return niveau.lecture->suivante(entree);
    }
    if (!niveau.enumeration.suivante(entree)) {
        // Every entry given: the copy keeps the folder.
        if (niveau.enregistrement) {
            niveau.enregistrement->termine();
            niveau.enregistrement.reset();
        }
        return false;
    }
    if (niveau.enregistrement) {
        niveau.enregistrement->ajoute(entree);
    }
    return true;
}

bool TDescente::descend(const TEntreeRepertoire& entree) {
    if (sans_descente || std::find(chemin.begin(), chemin.end(), entree.identite) != chemin.end()) {
        return false;
    }
    // Below a link every folder counts as reached through it: a folder is
    // walked once by its own path and at most once through links, however
    // many links lead into the tree above it.
    const bool sous_lien = entree.lien || niveaux.back().sous_lien;
    if (sous_lien &&
        !par_lien.insert({entree.identite.peripherique, entree.identite.inode}).second) {
        return false;
    }
    const std::size_t longueur_texte = texte.size();
    std::string nom_hote = nom_vers_hote(entree.nom);
    if (copie != nullptr) {
        texte += '\\';
        texte += entree.nom;
        // The copy holds only folders that this run opened and found on a
        // file system with user files: they are entered without the disk,
        // when the copy holds the folder of this text that is the one
        // examined, as the disk's would be.
        if (auto lecture = copie->lecture(texte, entree.identite)) {
            niveaux.emplace_back(TEnumeration(-1, false), entree.identite, std::move(nom_hote),
                                 longueur_texte);
            niveaux.back().lecture = lecture;
            niveaux.back().lien = entree.lien;
            niveaux.back().sous_lien = sous_lien;
            chemin.push_back(entree.identite);
            return true;
        }
    }
    // Not entered: the path text is the current folder's again.
    const auto refus = [&] {
        texte.resize(longueur_texte);
        return false;
    };
    TNiveau& parent = niveaux.back();
    const int drapeaux = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = -1;
    // The folder opened: the one examined, or the volume mounted on the
    // automount point examined.
    TIdentite ouverte = entree.identite;
    if (parent.lecture) {
        // A folder given by the copy has no descriptor to open from.
        fd = ouvre_par_les_noms(niveaux.size() - 1, &nom_hote, drapeaux);
        if (fd >= 0 && !dossier_ouvert_est_examine(fd, entree.identite, ouverte)) {
            close(fd);
            fd = -1;
        }
    } else {
        // Out of descriptors: the folders above give theirs back, to open
        // again on the way up.
        fd = ouvre_en_rendant(parent.enumeration.donnees->fd, nom_hote.c_str(), drapeaux, 0);
        // The folder opened must be the one examined: a name replaced
        // meanwhile by a link elsewhere, or a host name that the name shown
        // does not give back, is not entered.
        if (fd >= 0 && !dossier_ouvert_est_examine(fd, entree.identite, ouverte)) {
            close(fd);
            fd = -1;
        }
    }
    // The volume mounted on an automount point is no more entered than any
    // folder when it is on the way down.
    if (fd >= 0 && !(ouverte == entree.identite) &&
        std::find(chemin.begin(), chemin.end(), ouverte) != chemin.end()) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        return refus();
    }
    // A file system is looked at only where the device changes, so a walk
    // inside one file system pays nothing for it.
    if (ouverte.peripherique != parent.identite.peripherique &&
        sans_fichiers_utilisateur(fd, static_cast<dev_t>(ouverte.peripherique))) {
        close(fd);
        return refus();
    }
    TEnumeration enfant(fd, true);
    if (!parent.lecture && !garde_son_descripteur(niveaux.size() - 1)) {
        // Its names are read already; the descriptor is needed again only
        // once this sub-folder is done.
        TEnumeration::TDonnees& d = *parent.enumeration.donnees;
        close(d.fd);
        d.fd = -1;
    }
    niveaux.emplace_back(std::move(enfant), ouverte, std::move(nom_hote), longueur_texte);
    niveaux.back().lien = entree.lien;
    niveaux.back().sous_lien = sous_lien;
    if (copie != nullptr) {
        niveaux.back().enregistrement =
            std::make_unique<TCopieParcours::TEnregistrement>(*copie, texte, entree.identite);
    }
    chemin.push_back(ouverte);
    return true;
}

bool TDescente::rend_descripteurs(std::size_t epargne) {
    bool rendu = false;
    // Neither the starting folder, from which any other opens again, nor the
    // folder being walked, nor the one `epargne`.
    for (std::size_t i = 1; i + 1 < niveaux.size(); ++i) {
        if (i == epargne) {
            continue;
        }
        TEnumeration::TDonnees& d = *niveaux[i].enumeration.donnees;
        if (d.fd >= 0) {
            close(d.fd);
            d.fd = -1;
            rendu = true;
        }
    }
    return rendu;
}

void TDescente::remonte() {
    TNiveau enfant = std::move(niveaux.back());
    niveaux.pop_back();
    chemin.pop_back();
    texte.resize(enfant.longueur_texte);
    if (!niveaux.back().lecture && niveaux.back().enumeration.donnees->fd < 0) {
        reprend_descripteur(niveaux.size() - 1, enfant.enumeration.donnees->fd);
    }
    verifie_chemin_du_niveau();
}

// Back in a folder that kept its descriptor: the walk reads it whatever
// became of its path, so the path must still lead to it, or its next
// entries would be listed under a path that reaches something else (the
// folder renamed, moved, or replaced by a link meanwhile). Then it gives no
// further entry; moved into a folder the walk has yet to read, it is listed
// there, under its new path.
void TDescente::verifie_chemin_du_niveau() {
    const std::size_t indice = niveaux.size() - 1;
    TNiveau& niveau = niveaux[indice];
    if (indice >= niveaux_gardes || niveau.lecture || niveau.enumeration.donnees->fd < 0) {
        return;
    }
    std::vector<std::string_view> noms;
    for (std::size_t k = 1; k <= indice; ++k) {
        noms.push_back(niveaux[k].nom_hote);
    }
    if (!chemin_mene_au_dossier(hote_depart, noms, niveau.identite)) {
        niveau.enumeration.donnees->termine();
        niveau.enregistrement.reset();
    }
}

// Opens again the folder of level `indice`, whose descriptor was given back,
// from its sub-folder just walked (open at `fd_enfant`) or else by its names
// from the nearest level that kept its descriptor. A folder that is no
// longer the one entered (moved, replaced meanwhile) gives no further entry.
void TDescente::reprend_descripteur(std::size_t indice, int fd_enfant) {
    TEnumeration::TDonnees& d = *niveaux[indice].enumeration.donnees;
    const TIdentite& identite = niveaux[indice].identite;
    // Only a folder, so the descriptor serves the *at calls and nothing else.
    constexpr int drapeaux = O_PATH | O_DIRECTORY | O_CLOEXEC;
    // Out of descriptors, the other levels give theirs back first.
    int fd = fd_enfant >= 0 ? ouvre_en_rendant(fd_enfant, "..", drapeaux, 0) : -1;
    if (!a_l_identite(fd, identite)) {
        // Not its parent on the host: the sub-folder was entered through a
        // link, or given by the copy. Down again by the names.
        if (fd >= 0) {
            close(fd);
        }
        fd = ouvre_par_les_noms(indice, nullptr, drapeaux);
        if (!a_l_identite(fd, identite)) {
            if (fd >= 0) {
                close(fd);
            }
            fd = -1;
            d.termine();
            // Not every entry was given: the copy does not keep it.
            niveaux[indice].enregistrement.reset();
        }
    }
    d.fd = fd;
}

// Opens the folder of level `indice`, or the folder `nom_en_plus` in it, by
// the host names of the levels from the nearest one above that holds a
// descriptor, else from the starting folder's host path; a piece shorter
// than PATH_MAX at a time. -1 when it cannot.
int TDescente::ouvre_par_les_noms(std::size_t indice, const std::string* nom_en_plus,
                                  int drapeaux) {
    constexpr int drapeaux_passage = O_PATH | O_DIRECTORY | O_CLOEXEC;
    std::size_t base = indice + 1;
    while (base > 0 && niveaux[base - 1].enumeration.donnees->fd < 0) {
        --base;
    }
    // `base` is now one past the level that holds a descriptor, 0 if none;
    // out of descriptors, that level keeps its own.
    int depart = -1;
    int a_fermer = -1;
    if (base > 0) {
        depart = niveaux[base - 1].enumeration.donnees->fd;
    } else {
        if (hote_depart.empty()) {
            return -1;
        }
        depart = open(hote_depart.c_str(), drapeaux_passage);
        a_fermer = depart;
        base = 1;
        if (depart < 0) {
            return -1;
        }
    }
    std::vector<const std::string*> noms;
    // The kernel follows at most 40 links in one path: a name entered
    // through a link ends its piece, so each link is followed by an open of
    // its own.
    std::vector<bool> liens;
    for (std::size_t k = base; k <= indice; ++k) {
        noms.push_back(&niveaux[k].nom_hote);
        liens.push_back(niveaux[k].lien);
    }
    if (nom_en_plus != nullptr) {
        noms.push_back(nom_en_plus);
        liens.push_back(false);
    }
    int fd = -1;
    if (noms.empty()) {
        fd = ouvre_en_rendant(depart, ".", drapeaux, base - 1);
    }
    std::string relatif;
    for (std::size_t i = 0; i < noms.size(); ++i) {
        relatif += *noms[i];
        const bool dernier = i + 1 == noms.size();
        if (dernier || liens[i] || relatif.size() + 1 + noms[i + 1]->size() >= PATH_MAX) {
            const int suivant = ouvre_en_rendant(fd >= 0 ? fd : depart, relatif.c_str(),
                                                 dernier ? drapeaux : drapeaux_passage, base - 1);
            if (fd >= 0) {
                close(fd);
            }
            fd = suivant;
            if (fd < 0) {
                break;
            }
            relatif.clear();
        } else {
            relatif += '/';
        }
    }
    if (a_fermer >= 0) {
        close(a_fermer);
    }
    return fd;
}

// openat; out of descriptors, the levels other than the folder being walked,
// the starting one and `epargne` give theirs back, and it tries again.
int TDescente::ouvre_en_rendant(int depuis, const char* nom, int drapeaux, std::size_t epargne) {
    int fd = openat(depuis, nom, drapeaux);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && rend_descripteurs(epargne)) {
        fd = openat(depuis, nom, drapeaux);
    }
    return fd;
}
