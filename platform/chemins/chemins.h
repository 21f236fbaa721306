#pragma once
// Windows path text <-> host path.
//
// The rest of the program speaks Windows path text (drive designator,
// backslash separators) so that its texts are those a user of the catalogue
// expects. Drive C: is the host root; the volumes and shares a desktop shows
// (lecteurs.h) get D: on. A backslash inside a host name is shown as U+F05C, so a
// name can never make a path leave its folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 of U+F05C, the stand-in for a backslash inside a host name.
inline constexpr const char* barre_oblique_hote = "\xEF\x81\x9C";
// UTF-8 of U+F05D, put before a U+F05C or U+F05D that a host name holds
// itself, so that every host name has a shown name of its own.
inline constexpr const char* echappement_hote = "\xEF\x81\x9D";

struct TLecteur {
    char lettre;               // 'C', 'D', ...
    std::string point_montage; // host path of its root ("/" for C:)
    std::string nom = {};      // what the drive list shows: "/", "CLE", "films sur nas"
};

// The drives of the machine: C: first, then the mounted volumes in letter
// order. The mount table is read afresh on every call: a volume keeps its
// letter while it stays mounted, a volume mounted since takes its former
// letter when free, else the first free one (lecteurs.h).
std::vector<TLecteur> liste_lecteurs();

// Host path of a Windows path text ("C:\home\ana" -> "/home/ana"); nothing
// when the text has no drive designator or names an unknown drive. A drive
// alone ("E:") is its root.
std::optional<std::string> chemin_hote(const std::string& chemin_windows);

// Windows path text of an absolute host path, always through drive C:
// ("/home/ana" -> "C:\home\ana", "/" -> "C:\").
std::string chemin_windows(const std::string& chemin_hote_absolu);

// Host name -> name as the system shows it, and back; one to one: a host
// "\" is U+F05C, a host U+F05C or U+F05D is U+F05D and that character, and
// nom_vers_hote(nom_vers_systeme(n)) is n for every host name.
std::string nom_vers_systeme(const std::string& nom_hote);
std::string nom_vers_hote(const std::string& nom_systeme);

// The current folder kept for each drive, as Windows keeps one per drive.
// Starts at the drive's root ("E:\"). The letter compares without case.
std::string rep_courant_lecteur(char lettre);
// Records the folder (a Windows path text with its drive) as its drive's
// current folder.
void fixe_rep_courant_lecteur(const std::string& chemin_windows);

// The names of a path, split at any of `separateurs`: empty names and "."
// dropped, ".." resolved on the text and never above the first name.
std::vector<std::string_view> parties_du_chemin(std::string_view texte,
                                                std::string_view separateurs);
