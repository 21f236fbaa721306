/*
 * Mounts a local folder through sshfs so a benchmark can walk it like a slow network share. The
 * link's delay comes from a relay command set as sshfs's ssh_command, which sits in front of the
 * local sftp-server. The constructor resolves the mount point's real path, takes down anything
 * mounted there, then mounts. refroidit unmounts and mounts again between walks, and the
 * destructor unmounts.
 */
#include "bench/fenetre/sshfs.h"

#include "bench/fenetre/volumes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr const char* serveur_sftp = "/usr/lib/openssh/sftp-server";

} // namespace

// Returns the first reason found, checked in this order: not root, no sshfs on the shell's PATH,
// no executable sftp-server.
std::string sshfs_indisponible() {
    if (geteuid() != 0)
        return "mounting needs root";
    int statut = 0;
    execute({"sh", "-c", "command -v sshfs"}, statut);
    if (statut != 0)
        return "sshfs is missing (Debian package sshfs)";
    if (access(serveur_sftp, X_OK) != 0)
        return std::string(serveur_sftp) + " is missing (Debian package openssh-sftp-server)";
    return "";
}

TPartageSshfs::TPartageSshfs(const std::string& arbre, const std::string& point, long delai_us)
    : arbre_(arbre), delai_us_(delai_us) {
    // The mount table names the folder by its real path.
    std::filesystem::create_directories(point);
    point_ = std::filesystem::canonical(point).string();
    demonte();
    monte();
}

TPartageSshfs::~TPartageSshfs() {
    demonte();
}

void TPartageSshfs::monte() {
    // The relay's arguments are the delay in microseconds, then the server it relays to; delai_us
    // 500 gives "<relay> 500 /usr/lib/openssh/sftp-server".
    const std::string relais =
        std::string(KORVEX_RELAIS_LENT) + " " + std::to_string(delai_us_) + " " + serveur_sftp;
    int statut = 0;
    execute({"sshfs", "-o", "ssh_command=" + relais, "korvex:" + arbre_, point_}, statut);
    // A zero exit status is not enough: the canonical point must also appear in the mount table.
    if (statut != 0 || !monte_sur(point_))
        throw std::runtime_error("cannot mount " + arbre_ + " through sshfs on " + point_);
}

void TPartageSshfs::demonte() {
    // Makes up to three attempts while the point still shows mounted; a busy unmount falls back to
    // a lazy detach, and no failure throws, so the destructor can call it.
    for (int essai = 0; essai < 3 && monte_sur(point_); ++essai)
        if (umount2(point_.c_str(), 0) != 0 && errno == EBUSY)
            umount2(point_.c_str(), MNT_DETACH);
}

void TPartageSshfs::refroidit() {
    // Unlike demonte, a failed unmount throws here, so no timed walk runs on a mount that was not
    // made afresh.
    if (umount2(point_.c_str(), 0) != 0)
        throw std::runtime_error("cannot unmount " + point_ + ": " + std::strerror(errno));
    monte();
}
