// Whether the path of a folder the walk comes back to still leads to it.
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

// Whether the kernel names the folder open at `fd` by the path `depart`
// followed by `noms`. It then leads to that folder: the kernel names a
// folder by the entries that lead to it now, and a path with the same text
// names the same entries, with no link among them. Asked of /proc, which
// never waits on the folder's volume, so the walk asks it itself; on a
// file system whose folders may move behind the kernel's back (TGenreVolume)
// only a lookup tells. False when the texts differ or cannot be read: the
// path is then looked up. `descripteurs`: /proc/self/fd held open, or -1.
bool chemin_du_descripteur_est(int descripteurs, int fd, const std::string& depart,
                               const std::vector<std::string>& noms) {
    std::string attendu = depart;
    for (const std::string& nom : noms) {
        if (attendu.empty() || attendu.back() != '/') {
            attendu += '/';
        }
        attendu += nom;
    }
    // The walk asks this each time it comes back to a folder: through the
    // folder of descriptors held open, the kernel looks up one name rather
    // than the four of /proc/self/fd/N, /proc/self a link among them.
    char lien[40];
    std::snprintf(lien, sizeof lien, descripteurs >= 0 ? "%d" : "/proc/self/fd/%d", fd);
    std::string texte(attendu.size() + 1, '\0');
    const ssize_t n =
        readlinkat(descripteurs >= 0 ? descripteurs : AT_FDCWD, lien, texte.data(), texte.size());
    return n >= 0 && static_cast<std::size_t>(n) == attendu.size() &&
           texte.compare(0, attendu.size(), attendu) == 0;
}

// Whether a volume was mounted or unmounted since the last look: the
// kernel marks the mount table once for each look after a change. Asked
// without the lock: /proc answers at once.
bool montages_changes(const TEtatL& e) {
    if (e.montages < 0) {
        return false;
    }
    pollfd p{e.montages, POLLPRI, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0;
}

} // namespace lecture_avance

using namespace lecture_avance;

bool TLectureAvance::toujours_accessible(const PNoeud& noeud,
                                         const std::function<bool()>& attente) {
    const bool change = montages_changes(*etat);
    {
        std::lock_guard verrou(etat->m);
        if (change) {
            ++etat->generation;
        }
        if (noeud->generation == etat->generation) {
            return true;
        }
    }
    bool mene = false;
    bool parti = false;
    return verifie_chemin(noeud, attente, mene, parti) && mene;
}

bool TLectureAvance::verifie_chemin(const PNoeud& noeud, const std::function<bool()>& attente,
                                    bool& mene, bool& parti) {
    mene = false;
    parti = false;
    auto noms = std::make_shared<std::vector<std::string>>();
    std::string hote;
    std::shared_ptr<TDescripteur> fd;
    const bool change = montages_changes(*etat);
    std::uint64_t generation = 0;
    {
        std::lock_guard verrou(etat->m);
        if (change) {
            ++etat->generation;
        }
        generation = etat->generation;
        PNoeud n = noeud;
        while (n && !n->racine) {
            noms->push_back(n->nom_hote);
            n = n->parent.lock();
        }
        if (!n || etat->hote_depart.empty()) {
            return true; // no path names it: nothing more of it is given
        }
        hote = etat->hote_depart;
        // The kernel names a descriptor by the path it was opened by even
        // when a volume mounted since covers it: after a change of the
        // mount table, only a lookup tells.
        if (!noeud->distant && noeud->generation == generation) {
            fd = noeud->fd;
        }
    }
    std::reverse(noms->begin(), noms->end());
    if (fd && chemin_du_descripteur_est(etat->descripteurs, fd->fd, hote, *noms)) {
        mene = true;
        return true;
    }
    auto resultat = std::make_shared<std::atomic<bool>>(false);
    auto volume_perdu = std::make_shared<std::atomic<bool>>(false);
    const TIdentite identite = noeud->lu.identite;
    const std::uint64_t montage = noeud->montage;
    const bool fait = execute_en_fond(
        [noms, hote = std::move(hote), identite, montage, resultat, volume_perdu] {
            try {
                std::vector<std::string_view> vues(noms->begin(), noms->end());
                const bool y_mene = chemin_mene_au_dossier(hote, vues, identite);
                // Gone with its volume rather than moved: the walk says so.
                volume_perdu->store(!y_mene && volume_parti(ENOENT, montage));
                resultat->store(y_mene);
            } catch (...) {
                // The host could not be asked: as when it cannot tell, the
                // folder's own entries are still its own.
                resultat->store(true);
            }
        },
        attente, true, identite.peripherique);
    mene = fait && resultat->load();
    parti = fait && !mene && volume_perdu->load();
    if (mene) {
        std::lock_guard verrou(etat->m);
        noeud->generation = generation;
    }
    return fait;
}

namespace lecture_avance {} // namespace lecture_avance
