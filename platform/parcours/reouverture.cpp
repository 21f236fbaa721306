// A folder opened again by the names that lead to it from a level that
// still holds a descriptor.
#include "platform/parcours/lecture_avance_etat.h"

#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/chemins/table_montages.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/parcours/enumeration_gio.h"
#include "platform/systeme/automontage.h"
#include "platform/systeme/chemin_du_dossier.h"
#include "platform/systeme/classes_erreurs.h"
#include "platform/systeme/genre_volume.h"
#include "platform/systeme/volume_parti.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <system_error>

namespace lecture_avance {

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

} // namespace lecture_avance
