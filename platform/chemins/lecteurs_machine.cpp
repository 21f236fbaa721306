// The drives of this machine: one assignment of letters for the program's
// life, read from the machine's mount table, fstab and runtime folder.
#include "platform/chemins/chemins.h"
#include "platform/chemins/dossier_personnel.h"
#include "platform/chemins/lecteurs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace {

struct TEtatLecteurs {
    TSourcesLecteurs sources = sources_lecteurs_machine();
    TAttributionLecteurs attribution{sources.dossier_uuid};
    std::optional<std::string> table;             // the mount table as last read
    std::vector<TVolume> volumes;                 // its volumes
    std::vector<std::string> dossiers;            // its folders that hold shares
    std::optional<std::vector<TVolume>> partages; // the shares found at the last look
    unsigned long generation = 0;                 // changes with the sources
};

// Guards the state, and is held across no file-system call: the window's
// thread resolves a path for every line of the clipboard on D: to Z:, and
// must never wait behind a disk.
std::mutex verrou_lecteurs;

TEtatLecteurs& etat() {
    // Never destroyed: a reader still blocked in the kernel when the program
    // ends may look at the drives after static objects are gone.
    static TEtatLecteurs* const e = new TEtatLecteurs;
    return *e;
}

std::string lit_fichier(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << fichier.rdbuf();
    return contenu.str();
}

std::string sans_barre_finale(std::string chemin) {
    while (chemin.size() > 1 && chemin.ends_with('/')) {
        chemin.pop_back();
    }
    return chemin;
}

std::vector<TLecteur> lecteurs_machine(bool relit_partages) {
    TEtatLecteurs& e = etat();
    for (;;) {
        TSourcesLecteurs sources;
        unsigned long generation = 0;
        {
            const std::lock_guard garde(verrou_lecteurs);
            sources = e.sources;
            generation = e.generation;
        }
        const std::string table = lit_fichier(sources.table);
        bool table_changee = false;
        bool lire_partages = false;
        std::vector<std::string> dossiers;
        {
            const std::lock_guard garde(verrou_lecteurs);
            table_changee = e.generation != generation || !e.table || *e.table != table;
            lire_partages = relit_partages || !e.partages;
            dossiers = e.dossiers;
        }
        // An unchanged table costs one read and one comparison; fstab is
        // read only with a new table.
        std::vector<TVolume> volumes;
        if (table_changee) {
            volumes = volumes_des_montages(
                table, {racines_volumes(), sources.personnel, lit_fichier(sources.fstab)});
            dossiers = dossiers_des_partages(table, sources.execution);
            // A runtime folder where volumes are shown (below the home
            // folder, say): its shares are the drives, not the mount that
            // holds them.
            std::erase_if(volumes, [&](const TVolume& v) {
                return std::find(dossiers.begin(), dossiers.end(), v.point) != dossiers.end();
            });
        }
        std::optional<std::vector<TVolume>> partages;
        if (lire_partages) {
            partages = partages_montes(dossiers);
        }

        const std::lock_guard garde(verrou_lecteurs);
        if (e.generation != generation) {
            continue;
        }
        if (table_changee) {
            e.table = table;
            e.volumes = std::move(volumes);
            e.dossiers = dossiers;
            // The shares of a FUSE mount gone are gone with it.
            if (e.partages) {
                std::erase_if(*e.partages, [&](const TVolume& p) {
                    return std::none_of(dossiers.begin(), dossiers.end(), [&](const auto& d) {
                        return p.point.starts_with(d + "/");
                    });
                });
            }
        }
        if (partages) {
            e.partages = std::move(partages);
        }
        std::vector<TVolume> tous = e.volumes;
        tous.insert(tous.end(), e.partages->begin(), e.partages->end());
        return e.attribution.lecteurs(tous);
    }
}

} // namespace

TSourcesLecteurs sources_lecteurs_machine() {
    TSourcesLecteurs sources;
    sources.personnel = sans_barre_finale(dossier_personnel_hote());
    const char* execution = std::getenv("XDG_RUNTIME_DIR");
    sources.execution = execution != nullptr && execution[0] == '/'
                            ? sans_barre_finale(execution)
                            : "/run/user/" + std::to_string(getuid());
    return sources;
}

void fixe_sources_lecteurs(const TSourcesLecteurs& sources) {
    TEtatLecteurs& e = etat();
    const std::lock_guard garde(verrou_lecteurs);
    e.sources = sources;
    e.sources.personnel = sans_barre_finale(e.sources.personnel);
    e.sources.execution = sans_barre_finale(e.sources.execution);
    e.attribution = TAttributionLecteurs(sources.dossier_uuid);
    e.table.reset();
    e.volumes.clear();
    e.dossiers.clear();
    e.partages.reset();
    ++e.generation;
}

std::vector<TLecteur> liste_lecteurs() {
    // The drive list looks into the shares' folders each time it is read: a
    // share opened or closed by the desktop meanwhile shows there.
    return lecteurs_machine(true);
}

void retient_texte_lettres(const std::string& fichier_windows, const std::string& texte) {
    const std::lock_guard garde(verrou_lecteurs);
    etat().attribution.retient_texte(fichier_windows, texte);
}

std::optional<TAttributionLecteurs::TAEcrire> lettres_a_ecrire() {
    const std::lock_guard garde(verrou_lecteurs);
    return etat().attribution.a_ecrire();
}

void lettres_ecrites(const TAttributionLecteurs::TAEcrire& ecrit, bool reussi) {
    const std::lock_guard garde(verrou_lecteurs);
    etat().attribution.ecrit(ecrit, reussi);
}

std::vector<TLecteur> lecteurs_connus() {
    return lecteurs_machine(false);
}
