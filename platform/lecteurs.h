#pragma once
// The pieces of chemins.h that do not touch the machine's own mount table:
// reading a mount table's text, giving its volumes their letters, and
// resolving a Windows path text among a given list of drives. Kept apart so
// that the drive rules can be checked on any table, and on volumes mounted
// under a folder of the test's own.
#include "platform/chemins.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A mounted volume: its mount point (decoded) and its source as the table
// writes it (octal escapes kept, so that it holds no blank).
struct TVolume {
    std::string point;
    std::string source;
    bool operator==(const TVolume&) const = default;
};

// The folders under which a mount point is a volume: /media/, /run/media/,
// /mnt/ (each with its final slash; the folder itself is no volume).
std::vector<std::string> racines_volumes();

// The volumes of the text of /proc/self/mounts mounted strictly below one of
// `racines`, each mount point once (the last mount on it, the one seen),
// sorted by the bytes of their points. Octal escapes of the mount point
// (\040 for a space) are decoded.
std::vector<TVolume> volumes_des_montages(std::string_view texte_montages,
                                          const std::vector<std::string>& racines);

// What a volume is remembered by: "UUID=" and the name of the link of
// `dossier_uuid` (/dev/disk/by-uuid) that leads to the source's device, the
// file system's own identity; else "SOURCE=" and the source as the table
// writes it.
std::string cle_volume(const std::string& source, const std::string& dossier_uuid);

// Gives the volumes of a mount table their letters, from D: to Z:, and keeps
// them from one table to the next:
// - a volume keeps its letter while it stays mounted (same mount point and
//   source);
// - a volume newly seen takes back the letter it had before (remembered by
//   its key) when that letter is free; the others take the first free
//   letter, in mount-point order; beyond Z: a volume has no letter (it stays
//   reachable through C:) until one is freed;
// - an unmounted volume frees its letter at once.
// The letters given are remembered, most recent first, in a one-line file
// when one is named: read back from it at once, written to it on demand.
class TAttributionLecteurs {
public:
    explicit TAttributionLecteurs(std::vector<std::string> racines = racines_volumes(),
                                  std::string dossier_uuid = "/dev/disk/by-uuid");

    // The file that remembers the letters, as Windows path text on C:; what
    // it holds is read at once. Letters already given stay as they are.
    void retient_dans(const std::string& fichier_windows);
    // The same with what that file holds read already (`texte`, its first
    // line): nothing is read here.
    void retient_dans(const std::string& fichier_windows, const std::string& texte);
    // Writes the letters remembered to that file when they changed since it
    // was read or last written (a failed write is tried again next time).
    void enregistre();

    // C: ("/"), then the lettered volumes of this table in letter order.
    std::vector<TLecteur> lecteurs(std::string_view texte_montages);

    // The text the file holds: "D:UUID=... E:SOURCE=/dev/sdb1 ...", most
    // recently given first.
    std::string texte_memoire() const;

private:
    struct TTenu {
        TVolume volume;
        std::string cle;
    };
    void attribue(const std::vector<TVolume>& volumes);
    void retient(const std::string& cle, char lettre);

    std::vector<std::string> racines;
    std::string dossier_uuid;
    std::string fichier;
    std::map<char, TTenu> tenus;
    std::vector<std::pair<std::string, char>> retenus;
    bool a_ecrire = false;
    std::optional<std::string> table_precedente;
};

// Drives from the text of /proc/self/mounts for a program that has given no
// letter yet and remembers none: C: ("/") first, then the volumes under
// /media/, /run/media/ or /mnt/ in mount-point order, from D: to Z:.
std::vector<TLecteur> lecteurs_des_montages(std::string_view texte_montages);

struct TCheminResolu {
    std::string hote; // host path
    bool racine;      // the text names its drive's root
};

// Resolves a Windows path text among `lecteurs`: drive letter without case,
// "\" and "/" both separate, empty and "." parts are dropped, ".." goes up
// but never above the drive's root, and U+F05C inside a part becomes a
// backslash of the host name. Nothing when the text has no drive designator,
// names a drive not in the list, or holds a NUL byte.
std::optional<TCheminResolu> resout_parmi(const std::string& chemin_windows,
                                          const std::vector<TLecteur>& lecteurs);

// The same among the drives of the machine. Drive C: needs no look at the
// mount table, so the walk of C: folders stays cheap.
std::optional<TCheminResolu> resout_chemin(const std::string& chemin_windows);
