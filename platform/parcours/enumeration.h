#pragma once
// Directory enumeration of a folder given as Windows path text.
//
// Gives "." and ".." first (not at a drive root), then every entry of the
// folder, hidden ones included, ordered by their names upper-cased (a-z only),
// equal ones by their raw bytes. Unopenable folders give no entry at all;
// entries whose target cannot be examined (broken link, no permission) are
// files of size 0; entries gone when they are examined are not given.
#include "platform/systeme/identite.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t attr_cache = 2;
inline constexpr std::uint32_t attr_repertoire = 16;
inline constexpr std::uint32_t attr_archive = 32;

struct TEntreeRepertoire {
    std::string nom;             // as the system shows it (see chemins.h)
    std::uint32_t attributs = 0; // attr_* bits
    std::uint64_t taille = 0;    // bytes; 0 for a folder
    TIdentite identite;          // meaningful for folders other than "." and ".."
    bool lien = false;           // a folder reached through a link
    // False for a plain file given without being examined (TTailleVoulue):
    // its size is then not known and reads 0.
    bool examinee = true;
};

// Which plain files a walk needs the size of, asked with the name as shown:
// a file whose folder's listing says it is a plain file (not a folder, not a
// link, not of a type left unsaid) and whose name this turns down is given
// without being examined. Empty: every entry is examined.
using TTailleVoulue = std::function<bool(std::string_view nom)>;

// For tests: when set, runs before each look of the system at an entry of
// a folder (fstatat, statx), with the entry's host name, on whichever
// thread looks.
using TExamenEssai = void (*)(const char* nom);
extern std::atomic<TExamenEssai> examen_essai;

// Whether `nom` is "." or "..": asked of every entry a walk steps over.
inline bool est_point_ou_points(const std::string& nom) {
    return (nom.size() == 1 || (nom.size() == 2 && nom[1] == '.')) && nom[0] == '.';
}

class TEnumeration {
public:
    // `dossier`: a folder as Windows path text, with or without a trailing
    // backslash ("E:\videos", "E:\", "E:").
    explicit TEnumeration(const std::string& dossier);
    ~TEnumeration();
    TEnumeration(const TEnumeration&) = delete;
    TEnumeration& operator=(const TEnumeration&) = delete;
    TEnumeration(TEnumeration&&) noexcept;
    TEnumeration& operator=(TEnumeration&&) noexcept;

    // Fills `entree` with the next entry; false when there is none left.
    bool suivante(TEntreeRepertoire& entree);

    struct TDonnees; // what the host gives, kept out of this header

private:
    std::unique_ptr<TDonnees> donnees;
};

// Every entry of the folder at once, in enumeration order.
std::vector<TEntreeRepertoire> entrees_du_repertoire(const std::string& dossier);

// Identities of the folder and of each of its ancestors up to the host root;
// empty when the folder cannot be examined.
std::vector<TIdentite> identites_ancetres(const std::string& dossier);
