#pragma once
// Sources that count what they serve, wait for the test, or never end.
#include "platform/medias/source_media.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>

// Another source, with the bytes and reads it served counted.
class TSourceComptee final : public TSourceMedia {
public:
    explicit TSourceComptee(TSourceMedia& source) : source_(source) {}
    std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon,
                     TEcheance echeance) override {
        ++lectures;
        const std::int64_t lus = source_.lit(position, tampon, echeance);
        if (lus > 0) {
            octets += static_cast<std::uint64_t>(lus);
        }
        return lus;
    }
    std::optional<std::uint64_t> taille() override { return source_.taille(); }

    std::uint64_t octets = 0;
    std::uint64_t lectures = 0;

private:
    TSourceMedia& source_;
};

// A volume that does not answer: each read waits until the test opens the
// gate, or until the probe's deadline, as a reader given up. Given a
// source, it first serves that source's bytes below `seuil`.
class TSourceBloquee final : public TSourceMedia {
public:
    TSourceBloquee() = default;
    TSourceBloquee(TSourceMedia& avant, std::uint64_t seuil) : avant_(&avant), seuil_(seuil) {}
    std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon,
                     TEcheance echeance) override {
        if (avant_ != nullptr && position < seuil_) {
            return avant_->lit(
                position, tampon.first(std::min<std::uint64_t>(tampon.size(), seuil_ - position)),
                echeance);
        }
        std::unique_lock garde(verrou_);
        ++lectures_;
        if (!ouverte_cv_.wait_until(garde, echeance, [this] { return ouverte_; })) {
            ++abandons_;
        }
        return -1;
    }
    std::optional<std::uint64_t> taille() override {
        return avant_ != nullptr ? avant_->taille() : 1'000'000;
    }

    void ouvre() {
        {
            std::lock_guard garde(verrou_);
            ouverte_ = true;
        }
        ouverte_cv_.notify_all();
    }
    int abandons() {
        std::lock_guard garde(verrou_);
        return abandons_;
    }
    int lectures() {
        std::lock_guard garde(verrou_);
        return lectures_;
    }

private:
    std::mutex verrou_;
    std::condition_variable ouverte_cv_;
    bool ouverte_ = false;
    int lectures_ = 0;
    int abandons_ = 0;
    TSourceMedia* avant_ = nullptr;
    std::uint64_t seuil_ = 0;
};

// A file without end: a video's bytes over and over, or random bytes,
// of no known size or of `taille` bytes.
class TSourceSansFin final : public TSourceMedia {
public:
    TSourceSansFin(std::span<const std::byte> motif, std::optional<std::uint64_t> taille)
        : motif_(motif), taille_(taille) {}
    std::int64_t lit(std::uint64_t position, std::span<std::byte> tampon, TEcheance) override {
        for (std::size_t i = 0; i < tampon.size(); ++i) {
            tampon[i] = motif_.empty() ? static_cast<std::byte>(hasard_())
                                       : motif_[(position + i) % motif_.size()];
        }
        return static_cast<std::int64_t>(tampon.size());
    }
    std::optional<std::uint64_t> taille() override { return taille_; }

private:
    std::span<const std::byte> motif_;
    std::optional<std::uint64_t> taille_;
    std::mt19937 hasard_{12345};
};
