#pragma once
// The pieces of chemins.h that do not touch the machine's own mount table:
// reading a mount table's text, which of its mounts are drives, the shares
// of the desktop's GVFS and kio-fuse folders, giving them their letters, and
// resolving a Windows path text among a given list of drives. Kept apart so
// that the drive rules can be checked on any table, and on volumes mounted
// under a folder of the test's own.
#include "platform/chemins/chemins.h"
#include "platform/chemins/table_montages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A mounted volume, or a share of a desktop's FUSE folder.
struct TVolume {
    std::string point;        // mount point (decoded)
    std::string source;       // as the table writes it (octal escapes kept: no blank)
    std::string racine = "/"; // the folder of its file system mounted there (a bind
                              // mount's, a subvolume's), decoded
    std::string cle = {};     // a share's own key; empty: the key comes from the source
    bool operator==(const TVolume&) const = default;
};

// Where the desktop shows volumes: mount points strictly below one of
// `racines`, strictly below the home folder `personnel`, or named by an
// fstab line whose options carry x-gvfs-show. Never the system's own mounts
// (/, /boot*, /usr, /var, /home itself, /tmp, /run, /snap, ...), a mount
// under a hidden folder (containers' layers, caches) or a pseudo file
// system. (The shares of the desktop's FUSE mounts are found apart.)
struct TLieuxVolumes {
    std::vector<std::string> racines; // each with its final slash
    std::string personnel = {};
    std::string fstab = {}; // the text of /etc/fstab
};

// /media/, /run/media/, /mnt/ and /srv/ (the folders themselves are none).
std::vector<std::string> racines_volumes();

// The volumes of a mount table's text, in the format of /proc/self/mountinfo
// (which gives a bind mount's root) or of /proc/self/mounts, each mount point
// once (the last mount on it, the one seen), sorted by the bytes of their
// points. Octal escapes of points and roots (\040 for a space) are decoded.
std::vector<TVolume> volumes_des_montages(std::string_view texte_montages,
                                          const TLieuxVolumes& lieux);

// The folders of the table that hold shares: the GVFS mount
// (`execution`/gvfs) and the kio-fuse mounts (`execution`/kio-fuse-*).
std::vector<std::string> dossiers_des_partages(std::string_view texte_montages,
                                               const std::string& execution);

// The shares found in those folders now: each folder of the GVFS mount
// (`smb-share:server=...,share=...`), each PROTOCOL/HOST/SHARE folder of a
// kio-fuse mount. Reads the folders: never called under a lock.
std::vector<TVolume> partages_montes(const std::vector<std::string>& dossiers);

// The name the drive list shows for a volume: a share as "SHARE sur HOST"
// ("films sur 192.168.1.10"), a mounted volume as the last name of its
// mount point, "/" for the root.
std::string nom_volume(const TVolume& volume);

// What a volume is remembered by: "UUID=" and the name of the link of
// `dossier_uuid` (/dev/disk/by-uuid) that leads to the source's device, the
// file system's own identity; else "SOURCE=" and the source as the table
// writes it. A share by its own key ("GVFS=...", "KIO=...").
std::string cle_volume(const TVolume& volume, const std::string& dossier_uuid);
std::string cle_volume(const std::string& source, const std::string& dossier_uuid);

// Gives volumes their letters, from D: to Z:, and keeps them from one list
// to the next:
// - a volume keeps its letter while it stays mounted (same mount point,
//   source and root);
// - a volume newly seen takes back the letter it had before at the same
//   mount point and root (remembered by its key, its point and its root);
//   then one at another point takes the letter of its file system (same key
//   and root), unless its key is shared by unrelated file systems (tmpfs,
//   "none"); the others take the first free letter, in mount-point order;
//   beyond Z: a volume has no letter (it stays reachable through C:) until
//   one is freed;
// - an unmounted volume frees its letter at once.
// The letters given are remembered, most recent first, in a one-line file
// when one is named: read back from it at once, written to it on demand.
class TAttributionLecteurs {
public:
    explicit TAttributionLecteurs(std::string dossier_uuid = "/dev/disk/by-uuid");

    // The file that remembers the letters, as Windows path text on C:, and
    // the text it holds, read by the caller. Letters already given stay as
    // they are.
    void retient_texte(const std::string& fichier_windows, const std::string& texte);
    // The same, the file read at once. Defined with the reading and writing
    // of the file (systeme/memoire_lettres.cpp): the files are reached
    // through the paths of this room.
    void retient_dans(const std::string& fichier_windows);

    // What to write, taken under the caller's lock and written outside it.
    struct TAEcrire {
        std::string fichier;
        std::string texte;
        unsigned long version;
    };
    // Nothing when the letters have not changed since the file was read or
    // last written, or when no file is named.
    std::optional<TAEcrire> a_ecrire() const;
    // The write of `ecrit` is done: the letters are written unless they
    // changed since it was taken (a failed write is tried again next time).
    void ecrit(const TAEcrire& ecrit, bool reussi);
    // Takes, writes and marks in one call (systeme/memoire_lettres.cpp).
    void enregistre();

    // C: ("/"), then the lettered volumes in letter order.
    std::vector<TLecteur> lecteurs(const std::vector<TVolume>& volumes);
    // The same for the volumes of a mount table (no shares).
    std::vector<TLecteur> lecteurs(std::string_view texte_montages, const TLieuxVolumes& lieux);

    // The text the file holds: "D:UUID=... /media/ana/Films E:SOURCE=//nas/x
    // /mnt/nas /sub", each letter with its key, mount point and root (when
    // not "/"), most recently given first.
    std::string texte_memoire() const;

private:
    struct TTenu {
        TVolume volume;
        std::string cle;
    };
    struct TRetenu {
        char lettre;
        std::string cle;
        std::optional<std::string> point; // none: read from a file that kept only the key
        std::string racine;
    };
    void attribue(const std::vector<TVolume>& volumes);
    void retient(const TTenu& tenu, char lettre);
    void donne(TTenu tenu, char lettre);

    std::string dossier_uuid;
    std::string fichier;
    std::vector<std::pair<char, TTenu>> tenus; // in letter order
    std::vector<TRetenu> retenus;
    unsigned long version = 0;
    unsigned long version_ecrite = 0;
    std::optional<std::vector<TVolume>> volumes_precedents;
};

// Drives from the text of a mount table for a program that has given no
// letter yet and remembers none: C: ("/") first, then the volumes under
// /media/, /run/media/, /mnt/ or /srv/ in mount-point order, from D: to Z:.
std::vector<TLecteur> lecteurs_des_montages(std::string_view texte_montages);

// Where the machine's drives are read: the mount table, fstab, the udev
// folder of UUIDs, the home folder and the runtime folder (host paths).
struct TSourcesLecteurs {
    std::string table = "/proc/self/mountinfo";
    std::string fstab = "/etc/fstab";
    std::string dossier_uuid = "/dev/disk/by-uuid";
    std::string personnel;
    std::string execution;
};
// The machine's own: $HOME (else the password entry's), $XDG_RUNTIME_DIR
// when absolute (else /run/user/UID).
TSourcesLecteurs sources_lecteurs_machine();
// Reads the drives from these from now on; the letters given and
// remembered are forgotten (as at a new start).
void fixe_sources_lecteurs(const TSourcesLecteurs& sources);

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

// The letters of the machine's drives, and their file (Windows path text)
// with the text it holds, read by the caller (systeme/memoire_lettres.h):
// given under the drives' lock, held across no file-system call.
void retient_texte_lettres(const std::string& fichier_windows, const std::string& texte);
// What to write of them, taken under the drives' lock (a_ecrire), and the
// write done (ecrit).
std::optional<TAttributionLecteurs::TAEcrire> lettres_a_ecrire();
void lettres_ecrites(const TAttributionLecteurs::TAEcrire& ecrit, bool reussi);

// The drives of the machine as a path needs them: the mount table read
// again, the shares' folders only the first time (the drive list,
// liste_lecteurs, looks into them again each time it is read).
std::vector<TLecteur> lecteurs_connus();

// The same among the drives of the machine. Drive C: needs no look at the
// mount table, so the walk of C: folders stays cheap.
std::optional<TCheminResolu> resout_chemin(const std::string& chemin_windows);
