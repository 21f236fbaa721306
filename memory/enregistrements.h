#pragma once
// The stores of ~korvex.rep and of the drive letters beside it, each in the
// background: a program folder on a volume that does not answer never holds
// the window.
//
// The search of where ~korvex.rep lives and the reading of the letters
// remembered there start with the window. Each store waits for the one
// asked before it (the folder kept is the last run's), for the letters read
// (stored after them, they are kept) and for the place found, however late.
#include "memory/place_dernier_rep.h"
#include "platform/concurrence/appel_en_fond.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class TEnregistrements {
public:
    // Starts, in the background, the search of where ~korvex.rep lives for
    // the program folder `rep_programme`, then the reading of the drive
    // letters remembered beside it, handed to the drives as soon as read.
    void retrouve(const std::string& rep_programme);
    // The search (none before retrouve).
    const std::optional<TAppelEnFond<TPlaceDernierRep>>& recherche_place() const {
        return recherche;
    }
    // The reading of the letters (none before retrouve).
    const std::optional<TAppelEnFond<bool>>& lecture_lettres() const { return lettres; }
    // The place found; `defaut` while it has not come, or when it failed.
    TPlaceDernierRep place_trouvee(const TPlaceDernierRep& defaut) const;

    // Stores `rep` at `place` (the place found replaces it, should it come
    // later), after the stores asked before.
    void enregistre(const TPlaceDernierRep& place, const std::string& rep_programme,
                    const std::string& rep);
    // The stores ended since the last call, oldest first, each with whether
    // it succeeded; those not ended yet, and the ones after them, stay.
    std::vector<bool> termines();
    // Stores asked and not yet taken by termines().
    bool en_cours() const { return !enregistrements.empty(); }
    // Waits at most `duree` for every store asked to end.
    void attend(std::chrono::nanoseconds duree) const;

private:
    std::optional<TAppelEnFond<TPlaceDernierRep>> recherche;
    std::optional<TAppelEnFond<bool>> lettres;
    // Oldest first.
    std::deque<TAppelEnFond<bool>> enregistrements;
};
