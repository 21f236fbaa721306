#pragma once
// The folders processed since start-up or the last reset, as ListBox1 shows
// them, with what identified each on disk when it was recorded. The check of
// a new folder looks at the few that may be the same one, found by their
// text or by that identity, whatever the number of the others: a command
// line may give thousands of folders.
#include "platform/systeme/identite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TDossiersTraites {
public:
    // Records a folder, with its identity when it could be read.
    void ajoute(const std::string& rep, const std::optional<TIdentite>& identite);
    void vide();

    // The recorded texts equal to `rep` whatever the case of their letters.
    std::vector<std::string> meme_texte(const std::string& rep) const;
    // The recorded texts that reached the folder `identite` when recorded, or
    // whose folder could not be examined then; none of those equal to `rep`
    // whatever the case (meme_texte gives them).
    std::vector<std::string> autres_candidats(const std::string& rep,
                                              const TIdentite& identite) const;

private:
    std::vector<std::string> textes;
    // Indexes into `textes`, by empreinte_sans_casse of the text, by a hash
    // of the identity; the folders recorded without one, apart.
    std::unordered_multimap<std::uint64_t, std::size_t> par_texte;
    std::unordered_multimap<std::uint64_t, std::size_t> par_identite;
    std::vector<std::optional<TIdentite>> identites;
    std::vector<std::size_t> sans_identite;
};
