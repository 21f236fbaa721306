#include "platform/parcours/enumeration_gio.h"

#include "platform/chemins/chemins.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gio/gio.h>
#include <string>
#include <unistd.h>

namespace {

// The type byte of a name whose entry GIO gave as a plain file: its size
// follows the name's NUL, 8 bytes in the machine's order. No d_type has
// this value.
constexpr unsigned char type_fichier_gio = 0xF7;

std::atomic<std::size_t> lus_par_gio{0};

constexpr const char* attributs_gio = G_FILE_ATTRIBUTE_STANDARD_NAME
    "," G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
    "," G_FILE_ATTRIBUTE_STANDARD_IS_SYMLINK;

// The host path of the folder open at `fd`, as the kernel names it; asked
// of /proc, which never waits on the folder's volume.
bool chemin_du_descripteur(int fd, std::string& chemin) {
    char lien[40];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    chemin.resize(4096);
    const ssize_t n = readlink(lien, chemin.data(), chemin.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= chemin.size()) {
        return false;
    }
    chemin.resize(static_cast<std::size_t>(n));
    return chemin[0] == '/';
}

// Everything GIO hands out, let go of on every way out.
struct TGio {
    GFile* dossier = nullptr;
    GFileEnumerator* enumerateur = nullptr;
    GFileInfo* info = nullptr;
    GError* erreur = nullptr;
    ~TGio() {
        if (info != nullptr) {
            g_object_unref(info);
        }
        if (enumerateur != nullptr) {
            g_object_unref(enumerateur);
        }
        if (dossier != nullptr) {
            g_object_unref(dossier);
        }
        if (erreur != nullptr) {
            g_error_free(erreur);
        }
    }
};

// Appends one entry GIO gave to `d`, as lit_noms() would have read it: a
// plain file with its size, a folder as such (examined through the FUSE
// path, which gives its identity), anything else of a type to be asked.
void ajoute(TEnumeration::TDonnees& d, GFileInfo* info) {
    const char* nom = g_file_info_get_name(info);
    const GFileType type = g_file_info_get_file_type(info);
    const bool lien =
        g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_STANDARD_IS_SYMLINK) != FALSE;
    unsigned char octet = DT_UNKNOWN;
    if (!lien && type == G_FILE_TYPE_REGULAR &&
        g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_STANDARD_SIZE)) {
        octet = type_fichier_gio;
    } else if (!lien && type == G_FILE_TYPE_DIRECTORY) {
        octet = DT_DIR;
    }
    d.noms.push_back(static_cast<char>(octet));
    d.debuts.push_back(d.noms.size());
    d.noms.append(nom, std::strlen(nom) + 1);
    if (octet == type_fichier_gio) {
        const std::uint64_t octets =
            g_file_info_get_attribute_uint64(info, G_FILE_ATTRIBUTE_STANDARD_SIZE);
        d.noms.append(reinterpret_cast<const char*>(&octets), sizeof octets);
    }
}

} // namespace

std::size_t dossiers_lus_par_gio() {
    return lus_par_gio.load(std::memory_order_relaxed);
}

std::string dossier_gvfs() {
    const char* execution = std::getenv("XDG_RUNTIME_DIR");
    std::string dossier = execution != nullptr && execution[0] == '/'
                              ? std::string(execution)
                              : "/run/user/" + std::to_string(getuid());
    while (dossier.size() > 1 && dossier.back() == '/') {
        dossier.pop_back();
    }
    return dossier + "/gvfs/";
}

bool lit_noms_gio(TEnumeration::TDonnees& d, int fd) {
    std::string chemin;
    if (fd < 0 || !chemin_du_descripteur(fd, chemin)) {
        return false;
    }
    const std::string gvfs = dossier_gvfs();
    // Only the share folders below it, never the GVFS folder itself.
    if (chemin.size() <= gvfs.size() || chemin.compare(0, gvfs.size(), gvfs) != 0) {
        return false;
    }
    TGio gio;
    // GIO's own map from a GVFS FUSE path to the share's location
    // (smb://S/X/...); a path it does not map stays a local file.
    gio.dossier = g_file_new_for_path(chemin.c_str());
    if (g_file_is_native(gio.dossier)) {
        return false;
    }
    gio.enumerateur = g_file_enumerate_children(gio.dossier, attributs_gio, G_FILE_QUERY_INFO_NONE,
                                                nullptr, &gio.erreur);
    if (gio.enumerateur == nullptr) {
        return false;
    }
    TEnumeration::TDonnees lus;
    while ((gio.info = g_file_enumerator_next_file(gio.enumerateur, nullptr, &gio.erreur)) !=
           nullptr) {
        if (!g_file_info_has_attribute(gio.info, G_FILE_ATTRIBUTE_STANDARD_NAME) ||
            !g_file_info_has_attribute(gio.info, G_FILE_ATTRIBUTE_STANDARD_TYPE)) {
            return false;
        }
        ajoute(lus, gio.info);
        g_object_unref(gio.info);
        gio.info = nullptr;
    }
    if (gio.erreur != nullptr) {
        return false; // the FUSE path reads the folder again, whole
    }
    trie_noms(lus);
    lus_par_gio.fetch_add(1, std::memory_order_relaxed);
    d.noms = std::move(lus.noms);
    d.debuts = std::move(lus.debuts);
    return true;
}

int examine_entree_lue(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur) {
    if (static_cast<unsigned char>(nom[-1]) != type_fichier_gio) {
        return examine_entree(fd, nom, entree, erreur);
    }
    if (std::strpbrk(nom, "\\\xEF") == nullptr) {
        entree.nom.assign(nom);
    } else {
        entree.nom = nom_vers_systeme(nom);
    }
    std::uint64_t taille = 0;
    std::memcpy(&taille, nom + std::strlen(nom) + 1, sizeof taille);
    entree.attributs = attr_archive | (nom[0] == '.' ? attr_cache : 0);
    entree.taille = taille;
    entree.identite = TIdentite{};
    entree.lien = false;
    entree.examinee = true;
    return 1;
}
