#pragma once
// A FUSE mount of a source folder through fs_lent, which can be made slow,
// stalled or failing on demand, for the tests and benchmarks of network
// shares and slow drives. The mount lives as long as the object: the
// destructor releases every held request, unmounts (lazily if something still
// uses the mount), stops and reaps the daemon and removes its folders.
#include <chrono>
#include <string>
#include <sys/types.h>

class TMontageLent {
public:
    // Mounts `source` on a fresh temporary folder and returns once the mount
    // is in place; throws std::runtime_error if it does not come up.
    explicit TMontageLent(const std::string& source);
    ~TMontageLent();
    TMontageLent(const TMontageLent&) = delete;
    TMontageLent& operator=(const TMontageLent&) = delete;

    // Path of the mount point (no trailing slash).
    const std::string& point() const { return point_; }

    // Sets the mode for the operations that follow: "normal", "delai MS",
    // "bloque", "eio", "enotconn", "estale" or "sans_types" (listings give
    // no entry's kind), optionally followed by a path
    // inside the mount ("bloque /lent") to which the mode is limited. The
    // file is replaced whole, so the daemon never reads half a line.
    void mode(const std::string& ligne) const;

    // Operations begun since the mount.
    long operations() const { return compteur("operations"); }
    // Most operations in flight at once since the mount.
    long en_vol_max() const { return compteur("en_vol_max"); }
    // Operations held by "bloque" right now.
    long en_attente() const { return compteur("en_attente"); }

    // Waits until at least `n` operations are held by "bloque"; false if that
    // has not happened within `limite`.
    bool attendre_en_attente(long n,
                             std::chrono::milliseconds limite = std::chrono::seconds(10)) const;

private:
    long compteur(const std::string& nom) const;
    void demonter();

    std::string dossier_;
    std::string point_;
    std::string controle_;
    std::string stats_;
    pid_t demon_ = -1;
};
