#pragma once
// What a video's header says of it: its length, its picture, its sound
// tracks and its subtitles. Each value the file does not give stays empty
// rather than guessed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPisteAudio {
    std::string codec;  // short name: "AC-3", "AAC", "Opus"...
    int canaux = 0;     // 0 when the file does not say
    std::string langue; // the track's `language` tag as written (ISO 639-2), or empty
    bool operator==(const TPisteAudio&) const = default;
};

struct TInfosMedia {
    std::optional<std::int64_t> duree_ms;
    std::optional<int> largeur; // of the first video stream
    std::optional<int> hauteur;
    std::string codec_video; // short name: "H.264", "HEVC", "MPEG-2"...
    std::vector<TPisteAudio> pistes_audio;
    std::vector<std::string> langues_sous_titres; // one per subtitle track, empty when untagged
    std::optional<std::int64_t> debit_bits_s;     // overall bit rate
};

// What one probe cost its source, for the benchmarks.
struct TDepenseSonde {
    std::uint64_t octets = 0;
    std::uint64_t lectures = 0;
};
