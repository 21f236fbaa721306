/*
 * Implements the two sources' reads: a file is read by position with pread and retried when
 * interrupted, and a span of bytes is copied out, each giving 0 at or past the end.
 */
#include "platform/medias/source_media.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t TSourceDescripteur::lit(std::uint64_t position, std::span<std::byte> tampon,
                                     TEcheance) {
    // pread cannot be given a deadline: a volume that hangs holds the
    // caller's thread, which the walk's readers already know how to leave.
    if (position > static_cast<std::uint64_t>(INT64_MAX)) {
        return -1;
    }
    // A signal that cuts pread before any byte moves sets EINTR, and the read is tried again; any
    // other error gives -1.
    for (;;) {
        const ssize_t lus =
            pread(descripteur_, tampon.data(), tampon.size(), static_cast<off_t>(position));
        if (lus >= 0) {
            return lus;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

std::optional<std::uint64_t> TSourceDescripteur::taille() {
    struct stat etat {};
    // Only a regular file has a usable size, so a pipe or a device gives no size.
    if (fstat(descripteur_, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(etat.st_size);
}

std::int64_t TSourceMemoire::lit(std::uint64_t position, std::span<std::byte> tampon, TEcheance) {
    if (position >= octets_.size()) {
        return 0;
    }
    const std::size_t nombre = std::min<std::uint64_t>(tampon.size(), octets_.size() - position);
    std::memcpy(tampon.data(), octets_.data() + position, nombre);
    return static_cast<std::int64_t>(nombre);
}
