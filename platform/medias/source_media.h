#pragma once
// Where a probe reads its bytes: a file, a buffer, or later the walk's
// readers, behind one small interface.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class TSourceMedia {
public:
    using TEcheance = std::chrono::steady_clock::time_point;
    virtual ~TSourceMedia() = default;
    // Up to `tampon.size()` bytes at `position`: the count read, 0 at the
    // end, -1 on failure. A source that may wait (a volume that does not
    // answer) gives up at `echeance` with -1; the probe ends there anyway.
    virtual std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon,
                             TEcheance echeance) = 0;
    // The total size, when the source knows it.
    virtual std::optional<std::uint64_t> taille() = 0;
};

// An open file, read with pread; the descriptor stays the caller's.
class TSourceDescripteur final : public TSourceMedia {
public:
    explicit TSourceDescripteur(int descripteur) : descripteur_(descripteur) {}
    std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon,
                     TEcheance echeance) override;
    std::optional<std::uint64_t> taille() override;

private:
    int descripteur_;
};

// Bytes in memory, which stay the caller's.
class TSourceMemoire final : public TSourceMedia {
public:
    explicit TSourceMemoire(std::span<const std::byte> octets) : octets_(octets) {}
    std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon,
                     TEcheance echeance) override;
    std::optional<std::uint64_t> taille() override { return octets_.size(); }

private:
    std::span<const std::byte> octets_;
};
