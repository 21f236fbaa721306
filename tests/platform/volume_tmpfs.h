#pragma once
// A tmpfs of its own, mounted over a folder for a test (the super-user
// only), and made full on demand. Its source name is what the mount table
// shows, and what the drive letters remember it by.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class TVolumeTmpfs {
public:
    TVolumeTmpfs(const std::string& dossier, const char* options, const char* source = "korvex")
        : dossier_(dossier) {
        monte_ = mount(source, dossier.c_str(), "tmpfs", 0, options) == 0;
        erreur_ = errno;
    }
    ~TVolumeTmpfs() {
        if (monte_) {
            umount2(dossier_.c_str(), MNT_DETACH);
        }
    }
    TVolumeTmpfs(const TVolumeTmpfs&) = delete;
    TVolumeTmpfs& operator=(const TVolumeTmpfs&) = delete;

    bool monte() const { return monte_; }
    int erreur() const { return erreur_; }
    bool remonte_lecture_seule() {
        return mount(nullptr, dossier_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the volume with one file, `nom`, until no byte more fits.
    bool remplit(const std::string& nom) {
        const int fd = open((dossier_ + "/" + nom).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const std::string bloc(4096, 'p');
        ssize_t ecrit;
        while ((ecrit = write(fd, bloc.data(), bloc.size())) > 0) {
        }
        const bool plein = ecrit < 0 && errno == ENOSPC;
        close(fd);
        return plein;
    }

private:
    std::string dossier_;
    bool monte_;
    int erreur_;
};
