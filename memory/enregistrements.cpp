#include "memory/enregistrements.h"

#include "platform/systeme/memoire_lettres.h"

void TEnregistrements::retrouve(const std::string& rep_programme) {
    // Where the file lives takes a look at the program folder and the
    // user's entry (a network directory may be slow), and the state folder
    // may lie on a share that hangs: nothing of it is asked on the caller's
    // thread.
    recherche.emplace([rep_programme] { return place_dernier_rep(rep_programme); });
    // The letters are handed to the drives as soon as they are read, in the
    // background too: read late, they still serve the volumes not lettered
    // by then, and the next store keeps them.
    lettres.emplace([trouvee = *recherche, rep_programme] {
        TPlaceDernierRep place{rep_programme, rep_programme};
        try {
            place = trouvee.resultat();
        } catch (...) {
        }
        retient_lettres_dans(place.dossier + suffixe_lettres);
        return true;
    });
}

TPlaceDernierRep TEnregistrements::place_trouvee(const TPlaceDernierRep& defaut) const {
    if (recherche && recherche->pret()) {
        try {
            return recherche->resultat();
        } catch (...) {
        }
    }
    return defaut;
}

void TEnregistrements::enregistre(const TPlaceDernierRep& place, const std::string& rep_programme,
                                  const std::string& rep) {
    // The stores land in the order of the runs, each after the one before:
    // the folder kept is the last run's.
    std::optional<TAppelEnFond<bool>> precedent;
    if (!enregistrements.empty())
        precedent = enregistrements.back();
    enregistrements.emplace_back([precedent, trouvee = recherche, lus = lettres, place = place,
                                  rep_programme, rep]() mutable {
        if (precedent)
            precedent->attend_fin();
        // The letters read first: stored after them, they are kept.
        if (lus)
            lus->attend_fin();
        // The place found, should it have come after start-up.
        if (trouvee) {
            try {
                place = trouvee->resultat();
            } catch (...) {
            }
        }
        bool reussi = true;
        enregistre_dans_place(place, rep_programme, rep, [&reussi] { reussi = false; });
        return reussi;
    });
}

std::vector<bool> TEnregistrements::termines() {
    std::vector<bool> reussites;
    while (!enregistrements.empty() && enregistrements.front().pret()) {
        bool reussi = false;
        try {
            reussi = enregistrements.front().resultat();
        } catch (...) {
        }
        enregistrements.pop_front();
        reussites.push_back(reussi);
    }
    return reussites;
}

void TEnregistrements::attend(std::chrono::nanoseconds duree) const {
    // Each store waits for the one before it: the last one ends last.
    if (!enregistrements.empty())
        enregistrements.back().attend(duree);
}
