#pragma once
// A share as users mount a NAS: sshfs, its link delayed by relais_lent (the
// local sftp-server behind a relay that holds each chunk for the one-way
// delay, in each direction), mounted under the benchmark's own folder and
// mounted afresh before each timed walk, so that sshfs's own caches start
// empty.
#include <string>

// Why sshfs cannot be had here (a tool missing, not root), or empty.
std::string sshfs_indisponible();

class TPartageSshfs {
public:
    // Mounts `arbre` on `point` through sshfs with `delai_us` microseconds
    // each way; throws std::runtime_error.
    TPartageSshfs(const std::string& arbre, const std::string& point, long delai_us);
    // Unmounts, whatever happened before.
    ~TPartageSshfs();
    TPartageSshfs(const TPartageSshfs&) = delete;
    TPartageSshfs& operator=(const TPartageSshfs&) = delete;

    const std::string& point() const { return point_; }
    // Unmounts and mounts again: sshfs's caches and the kernel's for the
    // mount start empty.
    void refroidit();

private:
    void monte();
    void demonte();

    std::string arbre_;
    std::string point_;
    long delai_us_;
};
