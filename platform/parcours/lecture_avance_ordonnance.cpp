// The scheduling of the read-ahead: which folders are asked for, in what
// order, and what their reads may hold.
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

// The charge of a read before it starts: what it was charged when it was
// given back, else the least a read holds.
std::size_t charge_initiale(const TNoeud& noeud) {
    return std::max(noeud.estimation, octets_lecture_min);
}

// Room for a read ahead of `octets` more bytes.
bool a_de_la_place(const TEtatL& e, std::size_t octets) {
    return e.en_vol < e.fenetre && e.dossiers_avance < dossiers_avance_max &&
           e.octets_avance + octets <= e.borne_octets &&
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
// Its descriptors and what was read are freed later, outside the lock
// (libere_laches).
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
        if (noeud->fd) {
            e.laches.descripteurs.push_back(std::move(noeud->fd));
            noeud->fd.reset();
        }
        for (auto& enfant : noeud->enfants) {
            if (enfant.second) { // null once passed
                a_voir.push_back(std::move(enfant.second));
            }
        }
        // Its room for them goes now: the node itself may wait for a
        // reader to free it (see TLaches), and what it holds counts.
        std::vector<std::pair<std::uint32_t, PNoeud>>().swap(noeud->enfants);
        if (noeud->phase == TPhase::lu) {
            e.laches.lus.push_back(std::move(noeud->lu));
            noeud->lu = TDossierLu{};
        }
        e.laches.noeuds.push_back(std::move(noeud));
    }
}

void libere_laches(const std::shared_ptr<TEtatL>& etat, bool tout) {
    std::vector<TDossierLu> lus;
    auto laches = std::make_shared<TLaches>();
    {
        std::lock_guard verrou(etat->m);
        lus.swap(etat->laches.lus);
        if (etat->laches.noeuds.size() >= (tout ? 1 : laches_par_tache)) {
            std::swap(*laches, etat->laches);
        }
    }
    // What was read is freed at once, outside the lock: the bytes the
    // readers may hold ahead count it no more.
    lus.clear();
    if (!tout && !laches->noeuds.empty()) {
        // Last among the tasks: the reads the walk will wait for come
        // first. A close that waits on a share holds a reader, not the walk.
        TPoolLecture::commun().soumet(etat.get(), [laches] { *laches = TLaches{}; });
    }
}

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

// Under the lock: begins part `t->lancees`, charged what it will hold,
// spread over several readers when it has many entries. `ici`: the caller
// examines its first piece itself once the lock is let go (returned).
std::function<void()> lance_partie(const std::shared_ptr<TTravail>& t, bool ici, bool marche,
                                   bool sans_charge) {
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

} // namespace lecture_avance
