// A folder's entries examined in parts, several readers at once, and given
// to the walk in order.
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

void finit_partie(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p);

// A reader failed on a folder's read (out of memory, say): the read still
// ends, so that the walk waiting for it goes on and says so. Before its
// first part is given, the folder is read as one that could not be read;
// after, its further parts will not come and the walk ends it with what it
// was given. Under the lock; allocates nothing.
void echoue_sous_verrou(TEtatL& e, const PNoeud& noeud, TTravail* t, int erreur) noexcept {
    if (t != nullptr) {
        t->lache = true;
        e.fixe(t->charge_noms, 0);
        for (const auto& partie : t->en_cours) {
            e.fixe(partie->charge, 0);
        }
        if (noeud->travail.get() == t) {
            noeud->travail.reset();
        }
    }
    if (noeud->phase != TPhase::demande) {
        if (t != nullptr) {
            noeud->suite_en_echec = true;
            e.reveille(noeud.get());
        }
        return;
    }
    if (t == nullptr || t->donnees == 0) {
        --e.en_vol;
    }
    e.fixe(noeud->charge, 0);
    if (!e.annule && !noeud->abandonne) {
        noeud->lu = TDossierLu{};
        noeud->lu.erreur = erreur;
        noeud->lu.echec = true;
    }
    noeud->phase = TPhase::lu;
    noeud->pret.store(true, std::memory_order_release);
    e.reveille(noeud.get());
}

void termine_en_echec(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud,
                      int erreur) noexcept {
    std::lock_guard verrou(etat->m);
    echoue_sous_verrou(*etat, noeud, nullptr, erreur);
}

void echoue_travail(const std::shared_ptr<TTravail>& t, int erreur) noexcept {
    std::lock_guard verrou(t->etat->m);
    echoue_sous_verrou(*t->etat, t->noeud, t.get(), erreur);
}

// The last piece of a part examined: the part is given. A failure there
// ends the folder's read as failed.
void finit_partie_gardee(const std::shared_ptr<TTravail>& t,
                         const std::shared_ptr<TPartie>& p) noexcept {
    try {
        finit_partie(t, p);
    } catch (...) {
        echoue_travail(t, erreur_de(std::current_exception()));
    }
}

// Examines entries `debut` to `fin` of part `p`. A failure on the way
// leaves the rest of them out and the folder marked as not read whole; the
// piece still ends.
void examine_morceau(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p,
                     std::size_t debut, std::size_t fin) noexcept {
    try {
        const int fd = t->fd->fd;
        const TPanneLecteur panne = panne_lecteur_essai.load(std::memory_order_relaxed);
        for (std::size_t i = debut; i < fin; ++i) {
            if (t->etat->annule_vu.load(std::memory_order_relaxed)) {
                return; // cancelled: nobody finishes this folder
            }
            const char* nom = t->noms.noms.data() + t->noms.debuts[p->debut + i];
            if (panne != nullptr) {
                panne(TEtapeLecteur::examen, nom);
            }
            int erreur = 0;
            p->presentes[i] = static_cast<char>(examine_entree_lue(fd, nom, p->entrees[i], erreur));
            if (erreur != 0 && echec_de_volume(erreur)) {
                int attendu = 0;
                t->erreur_examen.compare_exchange_strong(attendu, erreur);
            }
        }
    } catch (...) {
        t->echec.store(true);
    }
    if (p->restants.fetch_sub(1) == 1) {
        finit_partie_gardee(t, p);
    }
}

// The entries of a part examined: the gone ones left out, its sub-folders
// made; then it is given, in order, once the parts before it are.
void finit_partie(const std::shared_ptr<TTravail>& t, const std::shared_ptr<TPartie>& p) {
    std::size_t garde = 0;
    std::size_t octets = sizeof(TPartie);
    for (std::size_t i = 0; i < p->entrees.size(); ++i) {
        if (p->presentes[i] == 0) {
            continue;
        }
        if (garde != i) {
            p->entrees[garde] = std::move(p->entrees[i]);
        }
        const TEntreeRepertoire& entree = p->entrees[garde];
        octets += octets_nom(entree.nom.capacity());
        if ((entree.attributs & attr_repertoire) != 0) {
            auto enfant = std::make_shared<TNoeud>();
            enfant->parent = t->noeud;
            enfant->profondeur = t->noeud->profondeur + 1;
            enfant->nom_hote = nom_vers_hote(entree.nom);
            enfant->examinee = entree.identite;
            enfant->lien = entree.lien;
            octets += octets_enfant(enfant->nom_hote.capacity());
            p->enfants.emplace_back(static_cast<std::uint32_t>(garde), std::move(enfant));
        }
        ++garde;
    }
    p->entrees.resize(garde);
    p->presentes = {};
    p->octets =
        octets + sizeof(TDossierLu) + p->entrees.capacity() * (sizeof(TEntreeRepertoire) + 1);
    publie(t->etat, t, p);
}

// Gives the parts examined, in order: the first makes the node read, the
// others wait for the walk in the node. The reader that gives the first
// part examines the next ones' first pieces itself.
void publie(const std::shared_ptr<TEtatL>& etat, const std::shared_ptr<TTravail>& t,
            const std::shared_ptr<TPartie>& examinee) {
    const PNoeud& noeud = t->noeud;
    std::unique_lock verrou(etat->m);
    examinee->examinee = true;
    while (!t->en_cours.empty() && t->en_cours.front()->examinee) {
        const std::shared_ptr<TPartie> p = t->en_cours.front();
        t->en_cours.pop_front();
        // Out of the parts under way, its charge goes with it: what it holds
        // is charged again where it lands.
        etat->fixe(p->charge, 0);
        const bool premiere = t->donnees++ == 0;
        if (premiere) {
            --etat->en_vol;
        }
        const bool derniere = t->donnees == t->parties;
        if (etat->annule || noeud->abandonne || t->lache) {
            etat->fixe(p->charge, 0);
            etat->fixe(t->charge_noms, 0);
            if (premiere) {
                etat->fixe(noeud->charge, 0);
                noeud->phase = TPhase::lu;
                noeud->pret.store(true, std::memory_order_release);
                etat->reveille(noeud.get());
            }
            continue;
        }
        const int erreur = t->erreur_examen.load();
        if (premiere) {
            TDossierLu& lu = noeud->lu;
            lu = std::move(t->lu);
            if (lu.erreur_en_cours == 0) {
                lu.erreur_en_cours = erreur;
            }
            lu.echec = lu.echec || t->echec.exchange(false);
            lu.entrees = std::move(p->entrees);
            lu.premier = 0;
            lu.suite = !derniere;
            noeud->enfants = std::move(p->enfants);
            noeud->a_ouvrir = noeud->enfants.size();
            if (noeud->racine || noeud->a_ouvrir > 0 || !derniere) {
                noeud->fd = t->fd;
                try {
                    etat->avec_descripteur.push_back(noeud);
                } catch (const std::bad_alloc&) {
                    // Kept all along: never given back for want of descriptors.
                }
            }
            if (!derniere) {
                noeud->travail = t;
            }
            if (noeud->voulu) {
                etat->a_la_marche(t->charge_noms);
            }
            etat->fixe(p->charge, 0);
            etat->fixe(noeud->charge, p->octets);
            noeud->compte = true;
            ++etat->dossiers_avance;
            noeud->phase = TPhase::lu;
            noeud->pret.store(true, std::memory_order_release);
        } else {
            TPartiePrete prete;
            prete.entrees = std::move(p->entrees);
            prete.enfants = std::move(p->enfants);
            prete.erreur = erreur;
            prete.echec = t->echec.exchange(false);
            prete.charge.marche = p->charge.marche;
            noeud->pretes.push_back(std::move(prete));
            etat->fixe(noeud->pretes.back().charge, p->octets);
        }
        if (derniere) {
            etat->fixe(t->charge_noms, 0);
            if (noeud->travail == t) {
                noeud->travail.reset();
            }
        }
        if (!etat->chemin.empty() && etat->chemin.back().noeud == noeud) {
            lance_parties(etat, *noeud);
        }
        if (premiere) {
            planifie(etat);
        }
        etat->reveille(noeud.get());
    }
}

// Reads the names of the folder open at `fd` and examines its entries, in
// parts, each spread over several readers when it has many.
void lit_entrees(const std::shared_ptr<TEtatL>& etat, const PNoeud& noeud, TDossierLu lu,
                 std::shared_ptr<TDescripteur> fd, std::uint64_t taille) {
    auto t = std::make_shared<TTravail>();
    t->etat = etat;
    t->noeud = noeud;
    t->lu = std::move(lu);
    t->volume = t->lu.identite.peripherique;
    // A large folder's names would be copied at each doubling of their
    // buffers, the old and the new held at once: room for as many as its
    // size lets guess is set aside first. What is not written of it is
    // only address space.
    const auto entrees = static_cast<std::size_t>(taille / 20);
    if (entrees > entrees_par_partie) {
        t->noms.noms.reserve(entrees * 24);
        t->noms.debuts.reserve(entrees);
    }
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
    t->parties = n == 0 ? 1 : (n + entrees_par_partie - 1) / entrees_par_partie;
    t->estimations.resize(t->parties);
    t->a_examiner.resize(t->parties);
    for (std::size_t k = 0; k < t->parties; ++k) {
        const std::size_t debut = k * entrees_par_partie;
        const std::size_t fin = std::min(n, (k + 1) * entrees_par_partie);
        t->estimations[k] = octets_partie(t->noms, debut, fin);
        // The plain files the walk has no use for are given unexamined.
        t->a_examiner[k] = marque_non_voulus(t->noms, debut, fin, etat->taille_voulue);
    }
    const std::size_t octets_noms = octets_tenus(t->noms.noms.size(), t->noms.noms.capacity()) +
                                    octets_tenus(t->noms.debuts.size() * sizeof(std::size_t),
                                                 t->noms.debuts.capacity() * sizeof(std::size_t));
    if (t->parties == 1 && octets_noms + t->estimations[0] <= octets_lecture_min) {
        // Most folders: within what the read was charged before it started,
        // which it keeps until it ends. Nobody else knows `t` yet.
        lance_partie(t, true, false, true)();
        return;
    }
    std::function<void()> premier_morceau;
    {
        std::lock_guard verrou(etat->m);
        // The names are known: the read is charged what it holds, its
        // names, and its first part when it begins.
        if (!garde_la_lecture(*etat, *noeud, octets_noms + t->estimations[0])) {
            return;
        }
        const bool marche = noeud->charge.marche;
        etat->fixe(noeud->charge, 0);
        if (!etat->annule && !noeud->abandonne) {
            t->charge_noms.marche = marche;
            etat->fixe(t->charge_noms, octets_noms);
        }
        try {
            premier_morceau = lance_partie(t, true, marche);
        } catch (...) {
            echoue_sous_verrou(*etat, noeud, t.get(), erreur_de(std::current_exception()));
            return;
        }
    }
    premier_morceau();
}

} // namespace lecture_avance
