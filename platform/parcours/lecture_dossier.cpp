// The read of one folder, on a reader: opening it, its kind, its names.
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

} // namespace lecture_avance
