#include "memory/place_dernier_rep.h"

#include "memory/dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/dossiers_utilisateur.h"
#include "platform/systeme/memoire_lettres.h"
#include "platform/systeme/requetes.h"

TPlaceDernierRep place_dernier_rep(const std::string& rep_programme, bool programme_installe,
                                   const std::string& rep_etat, const std::string& rep_personnel) {
    // With no home folder there is no state folder either: the designed
    // place is the only one left.
    if (!programme_installe || rep_etat.empty()) {
        return {rep_programme, rep_programme};
    }
    return {rep_etat, rep_personnel.empty() ? rep_programme : rep_personnel};
}

TPlaceDernierRep place_dernier_rep(const std::string& rep_programme) {
    // A program folder that is not there at all keeps the designed rule, and
    // its message at start-up.
    const bool installe =
        repertoire_existe(rep_programme) && !repertoire_inscriptible(rep_programme);
    return place_dernier_rep(rep_programme, installe, rep_etat_korvex(), rep_personnel());
}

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
