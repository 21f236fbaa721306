/*
 * Builds and recognises the temporary names of stores, and removes the ones left behind. A
 * TTemporaireReserve takes its name from one process-wide atomic counter and records it in a
 * mutex-guarded set until it is destroyed. retire_temporaires_abandonnes reads a folder and turns
 * each name back into its PID through processus_du_temporaire, using the same hash and layout that
 * nom_temporaire writes. It then removes the file when that process has ended, or when the process
 * is this one and the name is not in the set.
 */
#include "platform/systeme/temporaires.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

constexpr std::string_view prefixe = ".~korvex.";
constexpr std::string_view fin = ".tmp";

// FNV-1a over the bytes of the name: the same on every machine and in every
// version, which the recognition of an older process's file needs.
std::string hachage(std::string_view nom) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : nom) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    // The digits are written from the last place backwards, four bits at a time, so the 64-bit
    // value always gives 16 zero-padded digits, highest first.
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string texte(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) {
        texte[static_cast<std::size_t>(i)] = chiffres[h & 0xF];
    }
    return texte;
}

bool chiffres(std::string_view texte) {
    if (texte.empty() || texte.size() > 19) {
        return false;
    }
    for (const char c : texte) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool processus_fini(pid_t pid) {
    // Signal 0 only tests whether the process exists; EPERM (the process lives under another user)
    // is not ESRCH, so that file stays.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// The temporaries of this process's stores under way.
std::mutex verrou_reserves;
std::set<std::string>& reserves() {
    static std::set<std::string> noms;
    return noms;
}

bool reserve(const std::string& nom) {
    const std::lock_guard garde(verrou_reserves);
    return reserves().count(nom) != 0;
}

} // namespace

std::string nom_temporaire(std::string_view nom_final, pid_t pid, unsigned long compteur) {
    return std::string(prefixe) + hachage(nom_final) + "." + std::to_string(pid) + "." +
           std::to_string(compteur) + std::string(fin);
}

pid_t processus_du_temporaire(std::string_view nom, std::string_view nom_final) {
    const std::string debut = std::string(prefixe) + hachage(nom_final) + ".";
    // The name must be longer than prefix and suffix together, so the middle is never empty;
    // nom_temporaire("notes.txt", 1234, 7) ends in ".1234.7.tmp", whose middle is "1234.7".
    if (nom.size() <= debut.size() + fin.size() || !nom.starts_with(debut) || !nom.ends_with(fin)) {
        return 0;
    }
    const std::string_view milieu =
        nom.substr(debut.size(), nom.size() - debut.size() - fin.size());
    const auto point = milieu.find('.');
    // At most 9 PID digits keep the value built below 10^9, within a 32-bit pid_t; a second dot
    // fails the digit test of the counter part.
    if (point == std::string_view::npos || point > 9 || !chiffres(milieu.substr(0, point)) ||
        !chiffres(milieu.substr(point + 1))) {
        return 0;
    }
    pid_t pid = 0;
    for (const char c : milieu.substr(0, point)) {
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

TTemporaireReserve::TTemporaireReserve(std::string_view nom_final) {
    // One counter serves every reservation, so two stores of the same name under way in this
    // process get different names.
    static std::atomic<unsigned long> compteur{0};
    nom_ = nom_temporaire(nom_final, getpid(), compteur++);
    const std::lock_guard garde(verrou_reserves);
    reserves().insert(nom_);
}

TTemporaireReserve::~TTemporaireReserve() {
    const std::lock_guard garde(verrou_reserves);
    reserves().erase(nom_);
}

void retire_temporaires_abandonnes(const std::string& dossier, std::string_view nom_final) {
    DIR* flux = opendir(dossier.empty() ? "." : dossier.c_str());
    if (flux == nullptr) {
        return;
    }
    const pid_t moi = getpid();
    while (const dirent* entree = readdir(flux)) {
        const pid_t pid = processus_du_temporaire(entree->d_name, nom_final);
        if (pid <= 0) {
            continue;
        }
        // A file of this process that no store holds was left by a store
        // of the past that could not remove it.
        if (pid == moi ? !reserve(entree->d_name) : processus_fini(pid)) {
            // The name is resolved against the open stream's descriptor, so it refers to the
            // folder that was read.
            unlinkat(dirfd(flux), entree->d_name, 0);
        }
    }
    closedir(flux);
}
