// Which mounts of the table, and which folders of the desktop's FUSE
// mounts, are drives: the volumes and shares a desktop's file manager shows.
#include "platform/chemins/lecteurs.h"
#include "platform/texte/entier.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <unordered_map>

namespace {

// Splits at any byte of `blancs`. Runs of separators give no empty field, so "a  b" gives {"a",
// "b"} and a line of only blanks gives none. The views point into `ligne`, which must outlive
// them.
std::vector<std::string_view> champs(std::string_view ligne, std::string_view blancs) {
    std::vector<std::string_view> resultat;
    std::size_t debut = 0;
    while (debut < ligne.size()) {
        // find_first_of gives npos on the last field; min turns that into the end, and fin + 1
        // then ends the loop.
        const auto fin = std::min(ligne.find_first_of(blancs, debut), ligne.size());
        if (fin > debut) {
            resultat.push_back(ligne.substr(debut, fin - debut));
        }
        debut = fin + 1;
    }
    return resultat;
}

// Unlike champs, keeps empty lines: "a\n\nb" gives "a", "" and "b". A final newline adds no empty
// last line, since the loop stops at the end of the text.
std::vector<std::string_view> lignes(std::string_view texte) {
    std::vector<std::string_view> resultat;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        const auto fin = std::min(texte.find('\n', debut), texte.size());
        resultat.push_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return resultat;
}

// One mount of the table.
struct TMontage {
    TVolume volume;
    // Kept only so that est_volume can drop pseudo file systems; TVolume itself does not carry the
    // type.
    std::string genre; // file system type
};

// Every mount of the table, each point once: a later mount on a point hides
// the earlier one.
std::vector<TMontage> montages_de_la_table(std::string_view texte) {
    // A host with many containers has thousands of mounts.
    std::unordered_map<std::string, std::size_t> dernier;
    std::vector<TMontage> montages;
    for (const TLigneMontage& ligne : lignes_montages(texte)) {
        // A line in the /proc/self/mounts format has no root field, so such a mount counts as its
        // file system's root "/".
        TMontage montage{{decode_montage(ligne.point), std::string(ligne.source),
                          ligne.mountinfo ? decode_montage(ligne.racine) : std::string("/")},
                         std::string(ligne.type)};
        // Overwritten by each later mount on the same decoded point, so it ends as the index of
        // the last one.
        dernier[montage.volume.point] = montages.size();
        montages.push_back(std::move(montage));
    }
    std::vector<TMontage> vus;
    vus.reserve(dernier.size());
    // A second pass keeps the table's order: mounts on /a, /b and then /a again give /b, then the
    // second /a.
    for (std::size_t i = 0; i < montages.size(); ++i) {
        if (dernier[montages[i].volume.point] == i) {
            vus.push_back(std::move(montages[i]));
        }
    }
    return vus;
}

// Strictly below: "/media/ana" is below both "/media/" and "/media", "/mediax" is below neither,
// and a folder is never below itself.
bool sous(const std::string& point, std::string_view dossier) {
    return point.size() > dossier.size() && point.starts_with(dossier) &&
           (dossier.ends_with('/') || point[dossier.size()] == '/');
}

// Also counts the folder itself, so "/usr" and "/usr/local" are both within "/usr".
bool dans(const std::string& point, std::string_view dossier) {
    return point == dossier || sous(point, dossier);
}

// File systems that hold no user files.
bool est_pseudo(const std::string& genre) {
    static const std::array<std::string_view, 20> pseudos = {
        "proc",      "sysfs",       "devtmpfs", "devpts", "cgroup",     "cgroup2",  "securityfs",
        "debugfs",   "tracefs",     "pstore",   "bpf",    "configfs",   "fusectl",  "mqueue",
        "hugetlbfs", "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "selinuxfs"};
    return std::find(pseudos.begin(), pseudos.end(), genre) != pseudos.end();
}

// The system's own folders: never a drive, whatever fstab says.
bool est_du_systeme(const std::string& point) {
    // /home is a system folder only as itself. A mount at /home/ana is not caught here, unlike the
    // whole trees of /usr or /var below.
    if (point == "/" || point == "/home") {
        return true;
    }
    // A plain prefix test, so "/boot", "/boot/efi" and "/bootstrap" all count.
    if (point.starts_with("/boot")) {
        return true;
    }
    static const std::array<std::string_view, 9> dossiers = {
        "/usr", "/var", "/tmp", "/run", "/proc", "/sys", "/dev", "/snap", "/etc"};
    return std::any_of(dossiers.begin(), dossiers.end(),
                       [&](std::string_view d) { return dans(point, d); });
}

// A hidden folder on the way hides the mount, as the file managers do:
// a container's layers under ~/.local/share, a cache under ~/.cache.
bool chemin_cache(const std::string& point) {
    // Any name that starts with a dot, at any depth, hides the mount: "/media/ana/.x/y" is hidden
    // as well as "/home/ana/.cache".
    return point.find("/.") != std::string::npos;
}

// The mount points of fstab that the desktop is asked to show.
std::vector<std::string> points_montres(std::string_view fstab) {
    std::vector<std::string> points;
    for (const std::string_view ligne : lignes(fstab)) {
        const std::vector<std::string_view> c = champs(ligne, " \t\r");
        // The second field of an fstab line is the mount point and the fourth its options. A line
        // with fewer than four fields, or one starting with #, is skipped. CR also splits fields,
        // so lines ending in CRLF still parse.
        if (c.size() < 4 || c[0].starts_with('#')) {
            continue;
        }
        // The option must match exactly, so "x-gvfs-show=1" does not count.
        const std::vector<std::string_view> options = champs(c[3], ",");
        if (std::find(options.begin(), options.end(), std::string_view("x-gvfs-show")) !=
            options.end()) {
            std::string point = decode_montage(c[1]);
            // Drops the final slash so that "/data/" matches the table's "/data"; a point of "/"
            // stays "/".
            while (point.size() > 1 && point.ends_with('/')) {
                point.pop_back();
            }
            points.push_back(std::move(point));
        }
    }
    return points;
}

bool est_volume(const TMontage& montage, const TLieuxVolumes& lieux,
                const std::vector<std::string>& montres) {
    const std::string& point = montage.volume.point;
    // The exclusions come first, so a pseudo file system or a hidden path is dropped even under
    // /media/. A point that does not start with a slash never counts.
    if (est_pseudo(montage.genre) || chemin_cache(point) || !point.starts_with('/')) {
        return false;
    }
    // Under a root with its final slash, e.g. "/media/ana/CLE" under "/media/", a mount is a
    // volume without any fstab line. "/mnt" itself is not, because sous is strict.
    if (std::any_of(lieux.racines.begin(), lieux.racines.end(),
                    [&](const std::string& r) { return sous(point, r); })) {
        return true;
    }
    // A home folder may lie in a system folder (/var/home/ana).
    if (lieux.personnel.size() > 1 && lieux.personnel.starts_with('/') &&
        sous(point, lieux.personnel)) {
        return true;
    }
    // fstab counts only outside the system folders, and only on an exact match with a point marked
    // x-gvfs-show. The home test above runs first, so a volume below a home folder that lies under
    // /var is still kept.
    return !est_du_systeme(point) &&
           std::find(montres.begin(), montres.end(), point) != montres.end();
}

// A folder that cannot be opened gives no names rather than an error. The names are sorted by
// bytes, so the shares found keep the same order from one look to the next.
std::vector<std::string> noms_du_dossier(const std::string& dossier) {
    std::vector<std::string> noms;
    if (DIR* d = opendir(dossier.c_str())) {
        while (const dirent* entree = readdir(d)) {
            // Names starting with a dot are skipped along with non-folders; this drops "." and
            // ".." as well as hidden entries.
            const std::string nom = entree->d_name;
            // Only folders (or what does not say) can be shares.
            if (nom.starts_with('.') ||
                (entree->d_type != DT_DIR && entree->d_type != DT_UNKNOWN)) {
                continue;
            }
            noms.push_back(nom);
        }
        closedir(d);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
}

// GVFS writes the values of a share's name %-escaped.
std::string decode_pourcent(std::string_view texte) {
    // Each % followed by two hex digits becomes one byte ("%2F" gives "/"). A % without two hex
    // digits after it is kept as it stands.
    std::string resultat;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '%' && i + 2 < texte.size() && valeur_hexa(texte[i + 1]) >= 0 &&
            valeur_hexa(texte[i + 2]) >= 0) {
            resultat +=
                static_cast<char>(valeur_hexa(texte[i + 1]) * 16 + valeur_hexa(texte[i + 2]));
            // Skips the two digits just consumed.
            i += 2;
        } else {
            resultat += texte[i];
        }
    }
    return resultat;
}

// Trailing slashes are dropped first, so "/media/ana/CLE/" gives "CLE". "/" and any one-byte text
// come back whole, and a text with no slash is its own last name.
std::string dernier_nom(std::string_view chemin) {
    while (chemin.size() > 1 && chemin.ends_with('/')) {
        chemin.remove_suffix(1);
    }
    const auto barre = chemin.find_last_of('/');
    if (chemin.size() <= 1 || barre == std::string_view::npos) {
        return std::string(chemin);
    }
    return std::string(chemin.substr(barre + 1));
}

// "smb-share:server=192.168.1.10,share=films" -> "films sur 192.168.1.10";
// "sftp:host=nas,user=ana" -> "nas"; "nfs:host=nas,prefix=%2Fexport%2Ffilms"
// -> "films sur nas".
std::string nom_partage_gvfs(const std::string& nom) {
    // A name without ':' does not have the type:key=value form and is shown as it is.
    const auto deux_points = nom.find(':');
    if (deux_points == std::string::npos) {
        return nom;
    }
    std::string hote, partage, prefixe;
    for (const std::string_view element :
         champs(std::string_view(nom).substr(deux_points + 1), ",")) {
        const auto egal = element.find('=');
        if (egal == std::string_view::npos) {
            continue;
        }
        const std::string_view cle = element.substr(0, egal);
        std::string valeur = decode_pourcent(element.substr(egal + 1));
        // server always wins, and a host only fills an empty one. With both keys present, the
        // server is shown whatever their order. For share and volume, the last one given is kept.
        if (cle == "server" || (cle == "host" && hote.empty())) {
            hote = std::move(valeur);
        } else if (cle == "share" || cle == "volume") {
            partage = std::move(valeur);
        } else if (cle == "prefix") {
            // Only the prefix's last name is kept: "/export/films" gives "films".
            prefixe = dernier_nom(valeur);
        }
    }
    // The prefix stands in for a missing share, except a prefix of the root, whose last name is
    // "/".
    if (partage.empty() && prefixe != "/") {
        partage = prefixe;
    }
    // With no host, the share is shown alone, or else the whole name. With a host but no share,
    // only the host is shown.
    if (hote.empty()) {
        return partage.empty() ? nom : partage;
    }
    return partage.empty() ? hote : partage + " sur " + hote;
}

} // namespace

std::vector<std::string> racines_volumes() {
    // Each root ends in a slash, as TLieuxVolumes expects, so sous takes only points below a root
    // and never the root folder itself.
    return {"/media/", "/run/media/", "/mnt/", "/srv/"};
}

std::vector<TVolume> volumes_des_montages(std::string_view texte_montages,
                                          const TLieuxVolumes& lieux) {
    // fstab is parsed once per table, not once per mount.
    const std::vector<std::string> montres = points_montres(lieux.fstab);
    std::vector<TVolume> volumes;
    for (TMontage& montage : montages_de_la_table(texte_montages)) {
        if (est_volume(montage, lieux, montres)) {
            volumes.push_back(std::move(montage.volume));
        }
    }
    // Sorted by the bytes of the mount points, the order in which the letters are later given.
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.point < b.point; });
    return volumes;
}

std::vector<std::string> dossiers_des_partages(std::string_view texte_montages,
                                               const std::string& execution) {
    std::vector<std::string> dossiers;
    // A runtime folder that is empty, "/" or relative yields no share folders.
    if (execution.size() < 2 || !execution.starts_with('/')) {
        return dossiers;
    }
    // Trims trailing slashes so that "/run/user/1000/" matches points written without them.
    std::string base = execution;
    while (base.size() > 1 && base.ends_with('/')) {
        base.pop_back();
    }
    for (const TMontage& montage : montages_de_la_table(texte_montages)) {
        const std::string& point = montage.volume.point;
        // Accepts base/gvfs exactly, or a folder directly under base whose name starts with
        // kio-fuse-. "/run/user/1000/kio-fuse-AbC" counts; "/run/user/1000/x/kio-fuse-1" does not,
        // since no further slash may follow base.
        if (point == base + "/gvfs" ||
            (sous(point, base) && point.find('/', base.size() + 1) == std::string::npos &&
             std::string_view(point).substr(base.size() + 1).starts_with("kio-fuse-"))) {
            dossiers.push_back(point);
        }
    }
    std::sort(dossiers.begin(), dossiers.end());
    return dossiers;
}

std::vector<TVolume> partages_montes(const std::vector<std::string>& dossiers) {
    std::vector<TVolume> partages;
    for (const std::string& dossier : dossiers) {
        // Each folder of the GVFS mount is one share. Its key holds the encoded folder name, so
        // nom_volume can rebuild the shown name from the key alone.
        if (dossier.ends_with("/gvfs")) {
            for (const std::string& nom : noms_du_dossier(dossier)) {
                partages.push_back(
                    {dossier + "/" + nom, "gvfs", "/", "GVFS=" + encode_montage(nom)});
            }
            continue;
        }
        // kio-fuse: PROTOCOL/HOST/SHARE. Its own folder's name changes each
        // time it starts: the share is known by the three names.
        for (const std::string& protocole : noms_du_dossier(dossier)) {
            const std::string dossier_protocole = dossier + "/" + protocole;
            for (const std::string& hote : noms_du_dossier(dossier_protocole)) {
                const std::string dossier_hote = dossier_protocole + "/" + hote;
                for (const std::string& partage : noms_du_dossier(dossier_hote)) {
                    // The key holds the three names but not the kio-fuse folder, so a share keeps
                    // its key when that folder's name changes.
                    partages.push_back(
                        {dossier_hote + "/" + partage, "kio-fuse", "/",
                         "KIO=" + encode_montage(protocole + "/" + hote + "/" + partage)});
                }
            }
        }
    }
    // GVFS and kio-fuse shares are sorted together by point, as the mounted volumes are.
    std::sort(partages.begin(), partages.end(),
              [](const TVolume& a, const TVolume& b) { return a.point < b.point; });
    return partages;
}

std::string nom_volume(const TVolume& volume) {
    if (volume.cle.starts_with("GVFS=")) {
        // Strips the 5 bytes of "GVFS=" and decodes the folder name back before parsing its
        // type:key=value form.
        return nom_partage_gvfs(decode_montage(std::string_view(volume.cle).substr(5)));
    }
    if (volume.cle.starts_with("KIO=")) {
        // The decoded key is PROTOCOL/HOST/SHARE: "smb/nas/films" gives "films sur nas". A key
        // without two slashes is shown as it stands.
        const std::string chemin = decode_montage(std::string_view(volume.cle).substr(4));
        const auto barre1 = chemin.find('/');
        const auto barre2 = chemin.find('/', barre1 + 1);
        if (barre1 != std::string::npos && barre2 != std::string::npos) {
            return chemin.substr(barre2 + 1) + " sur " +
                   chemin.substr(barre1 + 1, barre2 - barre1 - 1);
        }
        return chemin;
    }
    // A mounted volume is named by the last name of its point, and the root by "/".
    return dernier_nom(volume.point);
}
