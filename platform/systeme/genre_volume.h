#pragma once
// What kind of file system a folder lies on, as far as a walk cares: one
// that holds no user files (the kernel's own trees), or one whose folders
// may move behind the kernel's back (shares, FUSE).
#include <sys/types.h>

// Whether a file system of type `type`, on device `dev`, holds no user
// files.
bool sans_fichiers_utilisateur(unsigned long type, dev_t dev);

struct TGenreVolume {
    // It holds no user files: such a tree is the kernel's, large or
    // endless, and its links lead all over the machine.
    bool sans_fichiers = false;
    // Its folders may be renamed elsewhere (another machine, a FUSE
    // daemon) without the kernel knowing at once: only a lookup of the
    // path tells where a folder now is.
    bool distant = false;
};

// Whether a file system of type `type` is reached through a network or a
// daemon (see TGenreVolume::distant).
bool volume_distant(unsigned long type);

// What the file system of the folder open at `fd`, on device `dev`, is.
TGenreVolume genre_volume(int fd, dev_t dev);
