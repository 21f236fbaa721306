#include "platform/descente.h"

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
    TEnumeration enumeration;
    TIdentite identite;
    // The host name this folder was entered by, to open it again from an
    // ancestor; empty for the starting folder.
    std::string nom_hote;
};

TDescente::TDescente(const std::string& dossier) {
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
    }
    const TIdentite identite{static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino)};
    // Windows gives "." and ".." everywhere but at a drive's root.
    niveaux.push_back(
        TNiveau{TEnumeration(fd, resolu && !resolu->racine), identite, std::string()});
}

TDescente::~TDescente() = default;

std::size_t TDescente::profondeur() const {
    return niveaux.size() - 1;
}

bool TDescente::suivante(TEntreeRepertoire& entree) {
    return niveaux.back().enumeration.suivante(entree);
}

bool TDescente::descend(const TEntreeRepertoire& entree) {
    if (sans_descente || std::find(chemin.begin(), chemin.end(), entree.identite) != chemin.end()) {
        return false;
    }
    if (entree.lien &&
        !par_lien.insert({entree.identite.peripherique, entree.identite.inode}).second) {
        return false;
    }
    TNiveau& parent = niveaux.back();
    std::string nom_hote = nom_vers_hote(entree.nom);
    const int fd_parent = parent.enumeration.donnees->fd;
    int fd = openat(fd_parent, nom_hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && rend_descripteurs(0)) {
        // Out of descriptors: the folders above give theirs back, to open
        // again on the way up.
        fd = openat(fd_parent, nom_hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        return false;
    }
    // A file system is looked at only where the device changes, so a walk
    // inside one file system pays nothing for it.
    if (entree.identite.peripherique != parent.identite.peripherique &&
        sans_fichiers_utilisateur(fd, static_cast<dev_t>(entree.identite.peripherique))) {
        close(fd);
        return false;
    }
    TEnumeration enfant(fd, true);
    if (!garde_son_descripteur(niveaux.size() - 1)) {
        // Its names are read already; the descriptor is needed again only
        // once this sub-folder is done.
        TEnumeration::TDonnees& d = *parent.enumeration.donnees;
        close(d.fd);
        d.fd = -1;
    }
    niveaux.push_back(TNiveau{std::move(enfant), entree.identite, std::move(nom_hote)});
    chemin.push_back(entree.identite);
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
    if (niveaux.back().enumeration.donnees->fd < 0) {
        reprend_descripteur(niveaux.size() - 1, enfant.enumeration.donnees->fd);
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
    std::size_t base = 0;
    const auto ouvre = [this, &base](int depuis, const char* nom) {
        int fd = openat(depuis, nom, drapeaux);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE) && rend_descripteurs(base)) {
            fd = openat(depuis, nom, drapeaux);
        }
        return fd;
    };
    int fd = fd_enfant >= 0 ? ouvre(fd_enfant, "..") : -1;
    if (!a_l_identite(fd, identite)) {
        // Not its parent on the host: the sub-folder was entered through a
        // link. Down again by the names, a piece shorter than PATH_MAX at a
        // time.
        if (fd >= 0) {
            close(fd);
        }
        base = indice;
        while (niveaux[base].enumeration.donnees->fd < 0) {
            --base;
        }
        fd = -1;
        std::string relatif;
        for (std::size_t k = base + 1; k <= indice; ++k) {
            const std::string& nom = niveaux[k].nom_hote;
            relatif += nom;
            if (k == indice || relatif.size() + 1 + niveaux[k + 1].nom_hote.size() >= PATH_MAX) {
                const int depuis = fd >= 0 ? fd : niveaux[base].enumeration.donnees->fd;
                const int suivant = ouvre(depuis, relatif.c_str());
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
        if (!a_l_identite(fd, identite)) {
            if (fd >= 0) {
                close(fd);
            }
            fd = -1;
            d.termine();
        }
    }
    d.fd = fd;
}
