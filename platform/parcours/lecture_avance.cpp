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

using namespace lecture_avance;

namespace {

std::atomic<std::size_t> descripteurs_vivants{0};

} // namespace

std::atomic<TPanneLecteur> panne_lecteur_essai{nullptr};

TDescripteur::TDescripteur(int fd) : fd(fd) {
    descripteurs_vivants.fetch_add(1, std::memory_order_relaxed);
}

TDescripteur::~TDescripteur() {
    close(fd);
    descripteurs_vivants.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t TDescripteur::vivants() {
    return descripteurs_vivants.load(std::memory_order_relaxed);
}

TLectureAvance::TLectureAvance(std::size_t fenetre) : etat(std::make_shared<TEtat>()) {
    etat->fenetre = fenetre;
    // Read by no one: only its mark of a change is looked at. /proc never
    // waits on a volume.
    etat->montages = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    etat->descripteurs = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    const rlim_t souple = limite.rlim_cur == RLIM_INFINITY ? 1 << 20 : limite.rlim_cur;
    etat->budget_descripteurs = static_cast<std::size_t>(souple / 2);
}

void TLectureAvance::fixe_borne(std::size_t octets, std::function<void(std::size_t)> suivi) {
    std::lock_guard verrou(etat->m);
    etat->borne_octets = octets;
    etat->suivi_octets = std::move(suivi);
}

void TLectureAvance::fixe_taille_voulue(TTailleVoulue voulue) {
    std::lock_guard verrou(etat->m);
    etat->taille_voulue = std::move(voulue);
}

TLectureAvance::~TLectureAvance() {
    {
        std::lock_guard verrou(etat->m);
        etat->annule = true;
        etat->annule_vu = true;
        for (auto& position : etat->chemin) {
            oublie(*etat, position.noeud);
        }
        etat->chemin.clear();
        etat->avec_suite.clear();
        etat->avec_descripteur.clear();
    }
    // What no reader started is dropped (what the walk let go of with it);
    // what a reader holds stays with it.
    TPoolLecture::commun().retire(etat.get());
    libere_laches(etat, true);
}

TLectureAvance::PNoeud TLectureAvance::depart(const std::string& dossier, bool avec_noms) {
    auto noeud = std::make_shared<TNoeud>();
    noeud->racine = true;
    noeud->voulu = true;
    noeud->dossier_depart = dossier;
    noeud->avec_noms = avec_noms;
    std::lock_guard verrou(etat->m);
    lance(etat, noeud);
    return noeud;
}

TLectureAvance::PNoeud TLectureAvance::enfant(const PNoeud& parent, std::uint32_t indice) {
    std::lock_guard verrou(etat->m);
    // The sub-folders are in entry order: found by halves, so that a folder
    // of many sub-folders costs no scan from its first for each.
    auto& enfants = parent->enfants;
    const auto trouve =
        std::lower_bound(enfants.begin(), enfants.end(), indice,
                         [](const auto& paire, std::uint32_t i) { return paire.first < i; });
    if (trouve == enfants.end() || trouve->first != indice || !trouve->second) {
        return nullptr;
    }
    const PNoeud& enfant = trouve->second;
    prend(*etat, *enfant);
    if (enfant->phase == TPhase::non_demande) {
        enfant->abandonne = false;
        lance(etat, enfant);
    }
    return enfant;
}

TLectureAvance::PNoeud TLectureAvance::autre(const PNoeud& parent, const std::string& nom_hote,
                                             bool lien, bool lu, const TIdentite& identite) {
    auto noeud = std::make_shared<TNoeud>();
    noeud->parent = parent;
    noeud->profondeur = parent->profondeur + 1;
    noeud->nom_hote = nom_hote;
    noeud->examinee = identite;
    noeud->lien = lien;
    noeud->voulu = true;
    std::lock_guard verrou(etat->m);
    if (lu) {
        noeud->lu.identite = identite;
        // Its file system unknown: its sub-folders are looked up by path.
        noeud->distant = true;
        noeud->phase = TPhase::lu;
        noeud->pret.store(true, std::memory_order_release);
    } else {
        lance(etat, noeud);
    }
    return noeud;
}

bool TLectureAvance::attend(const PNoeud& noeud, const std::function<bool()>& attente) {
    // On a disk that answers at once, the folder is read within a few tens
    // of microseconds: looked at for that long before the walk sleeps, which
    // spares a sleep and a wake-up for each folder.
    attend_en_tournant(attente_avant_sommeil,
                       [&] { return noeud->pret.load(std::memory_order_acquire); });
    std::unique_lock verrou(etat->m);
    prend(*etat, *noeud);
    const auto lu = [&] {
        if (noeud->phase == TPhase::non_demande) {
            // Not read for want of descriptors: asked again, once a pass
            // has let others give theirs back.
            noeud->abandonne = false;
            lance(etat, noeud);
        }
        return noeud->phase == TPhase::lu;
    };
    // Only the read of this folder wakes the walk.
    etat->attendu = noeud.get();
    const bool pret = attend_les_lecteurs(etat->cv, verrou, lu, attente);
    etat->attendu = nullptr;
    return pret;
}

bool TLectureAvance::attend_suite(const PNoeud& noeud, const std::function<bool()>& attente) {
    std::unique_lock verrou(etat->m);
    TDossierLu& lu = noeud->lu;
    const auto prete = [&] {
        if (!noeud->pretes.empty()) {
            return true;
        }
        if (!noeud->travail) {
            return true; // let go: nothing more comes
        }
        lance_parties(etat, *noeud);
        return false;
    };
    etat->attendu = noeud.get();
    const bool pret = attend_les_lecteurs(etat->cv, verrou, prete, attente);
    etat->attendu = nullptr;
    if (!pret) {
        return false;
    }
    if (noeud->pretes.empty()) {
        lu.suite = false;
        lu.echec = lu.echec || noeud->suite_en_echec;
        return true;
    }
    TPartiePrete partie = std::move(noeud->pretes.front());
    noeud->pretes.pop_front();
    // The walk takes the part as its own: it no longer counts as ahead.
    etat->fixe(partie.charge, 0);
    const auto premier = static_cast<std::uint32_t>(lu.premier + lu.entrees.size());
    lu.premier = premier;
    lu.entrees = std::move(partie.entrees);
    if (lu.erreur_en_cours == 0) {
        lu.erreur_en_cours = partie.erreur;
    }
    lu.echec = lu.echec || partie.echec;
    for (auto& [indice, enfant] : partie.enfants) {
        noeud->enfants.emplace_back(premier + indice, std::move(enfant));
    }
    noeud->a_ouvrir += partie.enfants.size();
    lu.suite = !noeud->pretes.empty() || noeud->travail;
    planifie(etat);
    return true;
}

const TDossierLu& TLectureAvance::lu(const PNoeud& noeud) {
    return noeud->lu;
}

TDossierLu& TLectureAvance::lu_modifiable(const PNoeud& noeud) {
    return noeud->lu;
}

void TLectureAvance::entre(const PNoeud& noeud) {
    std::lock_guard verrou(etat->m);
    decompte(*etat, *noeud);
    if (!etat->chemin.empty()) {
        // Whether the folder left for `noeud` has sub-folders after it.
        const TPosition& parent = etat->chemin.back();
        const auto& enfants = parent.noeud->enfants;
        std::size_t j = parent.curseur;
        while (j < enfants.size() && enfants[j].second != noeud) {
            ++j;
        }
        const bool suite =
            j < enfants.size() ? j + 1 < enfants.size() : parent.curseur < enfants.size();
        if (suite) {
            etat->avec_suite.push_back(etat->chemin.size() - 1);
        }
    }
    etat->chemin.push_back(TPosition{noeud, 0});
    planifie(etat);
}

void TLectureAvance::sort() {
    {
        std::lock_guard verrou(etat->m);
        if (etat->chemin.empty()) {
            return;
        }
        oublie(*etat, etat->chemin.back().noeud);
        etat->chemin.pop_back();
        if (!etat->avec_suite.empty() && etat->avec_suite.back() + 1 == etat->chemin.size()) {
            etat->avec_suite.pop_back();
        }
        planifie(etat);
    }
    libere_laches(etat, false);
}

void TLectureAvance::passe(std::uint32_t indice) {
    std::unique_lock verrou(etat->m, std::defer_lock);
    if (etat->chemin.empty()) {
        return;
    }
    TPosition& position = etat->chemin.back();
    auto& enfants = position.noeud->enfants;
    // Only this thread changes the way down and these sub-folders: a look
    // without the lock says whether there is anything to let go.
    if (position.curseur >= enfants.size() || enfants[position.curseur].first >= indice) {
        return;
    }
    verrou.lock();
    while (position.curseur < enfants.size() && enfants[position.curseur].first < indice) {
        // Passed: nothing asks for it again, and a folder of many
        // sub-folders would otherwise keep a node for each.
        PNoeud passe = std::move(enfants[position.curseur].second);
        oublie(*etat, passe);
        ++position.curseur;
    }
    planifie(etat);
    verrou.unlock();
    libere_laches(etat, false);
}

std::size_t TLectureAvance::en_vol() const {
    std::lock_guard verrou(etat->m);
    return etat->en_vol + etat->dossiers_avance;
}
