#include "platform/systeme/place_memoire.h"

#include "platform/systeme/dossiers_utilisateur.h"
#include "platform/systeme/requetes.h"

// The program's folder is what comes before its last backslash, or before a
// drive's colon. A colon elsewhere is a byte of a folder's name on this
// system, never a separator.
std::string rep_du_programme(const std::string& chemin_programme) {
    auto position = chemin_programme.rfind('\\');
    if (position == std::string::npos && chemin_programme.size() >= 2 &&
        chemin_programme[1] == ':') {
        position = 1;
    }
    if (position == std::string::npos) {
        return std::string();
    }
    const bool barre = chemin_programme[position] == '\\';
    if (barre && position > 0 && chemin_programme[position - 1] != ':' &&
        chemin_programme[position - 1] != '\\') {
        return chemin_programme.substr(0, position);
    }
    return chemin_programme.substr(0, position + 1);
}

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
