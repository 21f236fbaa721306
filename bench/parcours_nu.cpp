/*
 * Two bare walks of a tree that count entries, folders and the bytes of non-folders, as floors to
 * compare with the engine's walk. parcours_nu descends through directory descriptors, using openat
 * and fstatat while each folder is read. parcours_appels_moteur first reads all of a folder's
 * names, then stats . and .., then stats each name and recurses by full path. An entry whose stat
 * fails is counted but neither descended into nor sized.
 */
#include "bench/parcours_nu.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes `fd` over: the stream closes it.
void parcourt(int fd, TCompteParcours& compte) {
    // On success the stream owns fd; on failure fd is closed here.
    DIR* repertoire = fdopendir(fd);
    if (repertoire == nullptr) {
        close(fd);
        return;
    }
    const int fd_repertoire = dirfd(repertoire);
    while (const dirent* e = readdir(repertoire)) {
        const char* nom = e->d_name;
        if (std::strcmp(nom, ".") == 0 || std::strcmp(nom, "..") == 0) {
            continue;
        }
        ++compte.entrees;
        struct stat st {};
        // The flags are 0, so symbolic links are followed: a link to a folder is counted as a
        // folder and walked.
        if (fstatat(fd_repertoire, nom, &st, 0) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ++compte.dossiers;
            // The parent's stream stays open during the recursion, so open descriptors grow with
            // the tree's depth.
            const int sous = openat(fd_repertoire, nom, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sous >= 0) {
                parcourt(sous, compte);
            }
        } else {
            compte.octets += static_cast<std::uint64_t>(st.st_size);
        }
    }
    closedir(repertoire);
}

void parcourt_appels_moteur(const std::string& chemin, TCompteParcours& compte) {
    const int fd = open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* repertoire = fdopendir(fd);
    if (repertoire == nullptr) {
        close(fd);
        return;
    }
    // All names are read before any stat, so this folder's calls run as one pass of reads, then
    // one pass of stats.
    std::vector<std::string> noms;
    while (const dirent* e = readdir(repertoire)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            noms.emplace_back(e->d_name);
        }
    }
    struct stat st {};
    // Their results are discarded; these calls are made only for their cost.
    fstatat(fd, ".", &st, 0);
    fstatat(fd, "..", &st, 0);
    for (const std::string& nom : noms) {
        ++compte.entrees;
        if (fstatat(fd, nom.c_str(), &st, 0) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ++compte.dossiers;
            // Recursion reopens the sub-folder by its full path, not by a descriptor relative to
            // this folder.
            parcourt_appels_moteur(chemin + "/" + nom, compte);
        } else {
            compte.octets += static_cast<std::uint64_t>(st.st_size);
        }
    }
    closedir(repertoire);
}

} // namespace

TCompteParcours parcours_nu(const std::string& racine) {
    TCompteParcours compte;
    const int fd = open(racine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        parcourt(fd, compte);
    }
    return compte;
}

TCompteParcours parcours_appels_moteur(const std::string& racine) {
    TCompteParcours compte;
    parcourt_appels_moteur(racine, compte);
    return compte;
}
