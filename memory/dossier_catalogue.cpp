/*
 * Stores the catalogue folder beside ~korvex.rep as Windows path text, and reads it back as a host
 * path, given only while it is an existing directory.
 */
#include "memory/dossier_catalogue.h"

#include "memory/dernier_rep.h"
#include "platform/chemins/chemins.h"

#include <sys/stat.h>

std::string dossier_catalogue_lecture(const TPlaceDernierRep& place) {
    const std::string ligne = premiere_ligne_lecture(place.dossier, suffixe_dossier_catalogue);
    const std::optional<std::string> hote = chemin_hote(ligne);
    struct stat st {};
    // A path that does not convert, a failed stat and a non-directory all give the empty text.
    if (ligne.empty() || !hote || stat(hote->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return {};
    }
    return *hote;
}

void dossier_catalogue_enregistre(const TPlaceDernierRep& place, const std::string& dossier_hote) {
    // Stored as Windows path text, as ~korvex.rep stores its folder.
    premiere_ligne_enregistre(place.dossier, suffixe_dossier_catalogue,
                              chemin_windows(dossier_hote), [] {});
}
