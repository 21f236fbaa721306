#pragma once
// A real GVFS SMB share for a test or a benchmark (partage_gvfs.sh): smbd
// serving a folder as "films" on 127.0.0.1, a session bus, gvfsd and
// `gio mount`, which gvfsd-fuse shows under $XDG_RUNTIME_DIR/gvfs. The
// process takes the share's session bus and runtime folder into its own
// environment while the object lives, as a program of the desktop session
// has them. GIO binds itself to the session bus it first meets: a process
// should mount one share in its life.
#include <string>

class TPartageGvfs {
public:
    // Why the share cannot be had here (a package missing, not root), or
    // empty.
    static std::string indisponible();

    // Shares `dossier`; with `delai_us`, the link to smbd holds every chunk
    // that long each way (through `relais`, relais_lent). Throws
    // std::runtime_error with what went wrong.
    explicit TPartageGvfs(const std::string& dossier, long delai_us = 0,
                          const std::string& relais = "");
    // Unmounts and ends every process of the share, whatever happened.
    ~TPartageGvfs();
    TPartageGvfs(const TPartageGvfs&) = delete;
    TPartageGvfs& operator=(const TPartageGvfs&) = delete;

    // The share's folder under gvfs/ (the FUSE path), and its location
    // (smb://127.0.0.1/films).
    const std::string& point() const { return point_; }
    const std::string& uri() const { return uri_; }
    // Unmounts the share and mounts it again: GVFS's caches and the kernel's
    // for it start empty.
    void remonte();

private:
    std::string etat_;
    std::string point_;
    std::string uri_;
    std::string bus_avant_;
    std::string execution_avant_;
    bool bus_avait_ = false;
    bool execution_avait_ = false;
};
