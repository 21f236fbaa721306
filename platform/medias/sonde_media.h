#pragma once
// Reads a video's header with FFmpeg's libavformat, through our own reads
// of a source, within a byte budget and a time limit.
#include "platform/medias/infos_media.h"
#include "platform/medias/source_media.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct TLimitesSonde {
    // Every byte the probe may read, seeks to the end included; past it
    // the source reads as ended.
    std::uint64_t octets = 8 * 1024 * 1024;
    // From the call to its end; a read or a demuxer still busy then
    // gives up, and the probe gives nothing.
    std::chrono::milliseconds duree{3000};
    // What FFmpeg reads to recognise the container and, for the containers
    // whose header says too little, to find the streams' parameters.
    std::int64_t octets_analyse = 2 * 1024 * 1024;
    std::chrono::microseconds duree_analyse{2'000'000};
};

// The header's values, or nothing for a file that is no video (no video
// stream other than a cover picture, a still image) or cannot be read
// within the limits. Never throws. `depense`, when given, receives the
// bytes and reads the probe cost, whatever it gave.
std::optional<TInfosMedia> sonde_media(TSourceMedia& source, const TLimitesSonde& limites = {},
                                       TDepenseSonde* depense = nullptr) noexcept;
