/*
 * Gives each FFmpeg codec identifier the short name a catalogue shows. The fixed table is checked
 * first, then every PCM variant gets the single name "PCM", then FFmpeg's own descriptor name is
 * used upper-cased, and anything left gives "". Only the table's order affects results, since a
 * table hit wins before the PCM range test.
 */
#include "platform/medias/noms_codecs.h"

#include <array>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Several identifiers may share one name: both AAC variants map to "AAC".
struct TNomCourt {
    AVCodecID codec;
    const char* nom;
};

// The names a spreadsheet reader knows, as players and shops write them.
constexpr std::array<TNomCourt, 33> noms{{
    {AV_CODEC_ID_H264, "H.264"},
    {AV_CODEC_ID_HEVC, "HEVC"},
    {AV_CODEC_ID_AV1, "AV1"},
    {AV_CODEC_ID_VP9, "VP9"},
    {AV_CODEC_ID_VP8, "VP8"},
    {AV_CODEC_ID_MPEG2VIDEO, "MPEG-2"},
    {AV_CODEC_ID_MPEG1VIDEO, "MPEG-1"},
    {AV_CODEC_ID_MPEG4, "MPEG-4"},
    {AV_CODEC_ID_VC1, "VC-1"},
    {AV_CODEC_ID_WMV1, "WMV7"},
    {AV_CODEC_ID_WMV2, "WMV8"},
    {AV_CODEC_ID_WMV3, "WMV9"},
    {AV_CODEC_ID_MSMPEG4V3, "MS-MPEG-4"},
    {AV_CODEC_ID_H263, "H.263"},
    {AV_CODEC_ID_THEORA, "Theora"},
    {AV_CODEC_ID_MJPEG, "MJPEG"},
    {AV_CODEC_ID_PRORES, "ProRes"},
    {AV_CODEC_ID_AC3, "AC-3"},
    {AV_CODEC_ID_EAC3, "E-AC-3"},
    {AV_CODEC_ID_DTS, "DTS"},
    {AV_CODEC_ID_AAC, "AAC"},
    {AV_CODEC_ID_AAC_LATM, "AAC"},
    {AV_CODEC_ID_MP3, "MP3"},
    {AV_CODEC_ID_MP2, "MP2"},
    {AV_CODEC_ID_MP1, "MP1"},
    {AV_CODEC_ID_OPUS, "Opus"},
    {AV_CODEC_ID_VORBIS, "Vorbis"},
    {AV_CODEC_ID_FLAC, "FLAC"},
    {AV_CODEC_ID_TRUEHD, "TrueHD"},
    {AV_CODEC_ID_MLP, "MLP"},
    {AV_CODEC_ID_ALAC, "ALAC"},
    {AV_CODEC_ID_WMAV2, "WMA"},
    {AV_CODEC_ID_WMAPRO, "WMA Pro"},
}};

// FFmpeg numbers every PCM variant (sample size, byte order, Blu-ray,
// DVD...) in one block, just before the ADPCM codecs.
bool est_pcm(AVCodecID codec) {
    // The range is half-open, so ADPCM_IMA_QT and every codec after it fall through to the
    // descriptor lookup.
    return codec >= AV_CODEC_ID_FIRST_AUDIO && codec < AV_CODEC_ID_ADPCM_IMA_QT;
}

} // namespace

std::string nom_court_codec(AVCodecID codec) {
    // NONE gives "" before any lookup.
    if (codec == AV_CODEC_ID_NONE) {
        return "";
    }
    for (const auto& [identifiant, nom] : noms) {
        if (identifiant == codec) {
            return nom;
        }
    }
    if (est_pcm(codec)) {
        return "PCM";
    }
    const AVCodecDescriptor* descripteur = avcodec_descriptor_get(codec);
    if (descripteur == nullptr || descripteur->name == nullptr) {
        return "";
    }
    std::string nom = descripteur->name;
    // Only ASCII a–z change, so digits and underscores are kept: "dnxhd" becomes "DNXHD".
    for (char& c : nom) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return nom;
}
