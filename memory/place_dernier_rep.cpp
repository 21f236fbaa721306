#include "memory/place_dernier_rep.h"

#include "memory/dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/dossiers_utilisateur.h"
#include "platform/systeme/memoire_lettres.h"

void enregistre_dans_place(const TPlaceDernierRep& place, const std::string& rep_programme,
                           const std::string& ligne, const std::function<void()>& bip) {
    // The state folder is made at the first store; a failure to make it shows
    // as the failed store that follows.
    if (place.dossier != rep_programme) {
        cree_repertoire(place.dossier);
    }
    // The drive letters of the folder stored, and of the lines the run
    // listed, are kept with it: the next start gives each volume the same.
    // They go first: letters stored without the folder still hold those of
    // the folder stored before (a volume's letter is forgotten only after
    // 256 others), whereas a folder stored without its letters would name
    // a volume that the next start may letter otherwise.
    enregistre_lettres();
    if (entre_lettres_et_dernier_rep != nullptr) {
        entre_lettres_et_dernier_rep();
    }
    premiere_ligne_enregistre(place.dossier, suffixe_dernier_rep, ligne, bip);
}
