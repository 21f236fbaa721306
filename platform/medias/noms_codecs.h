#pragma once
// The short names a catalogue shows for FFmpeg's codecs.
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

// "H.264", "AC-3", "PCM"...; a codec the table does not know gives
// FFmpeg's own name, upper-cased ("PRORES"), and an unknown one "".
std::string nom_court_codec(AVCodecID codec);
