// The short names of the codecs a catalogue shows.
#include "platform/medias/noms_codecs.h"

#include <gtest/gtest.h>

TEST(NomsCodecs, noms_courts) {
    const struct {
        AVCodecID codec;
        const char* nom;
    } cas[] = {
        {AV_CODEC_ID_H264, "H.264"},
        {AV_CODEC_ID_HEVC, "HEVC"},
        {AV_CODEC_ID_MPEG2VIDEO, "MPEG-2"},
        {AV_CODEC_ID_MPEG1VIDEO, "MPEG-1"},
        {AV_CODEC_ID_VC1, "VC-1"},
        {AV_CODEC_ID_EAC3, "E-AC-3"},
        {AV_CODEC_ID_TRUEHD, "TrueHD"},
        {AV_CODEC_ID_DTS, "DTS"},
        // Every PCM variant, from the first to the DVD's and the Blu-ray's.
        {AV_CODEC_ID_PCM_S16LE, "PCM"},
        {AV_CODEC_ID_PCM_DVD, "PCM"},
        {AV_CODEC_ID_PCM_BLURAY, "PCM"},
        {AV_CODEC_ID_PCM_F24LE, "PCM"},
        // Past the table, FFmpeg's own name; ADPCM is no PCM.
        {AV_CODEC_ID_CINEPAK, "CINEPAK"},
        {AV_CODEC_ID_ADPCM_IMA_QT, "ADPCM_IMA_QT"},
        {AV_CODEC_ID_NONE, ""},
    };
    for (const auto& [codec, nom] : cas) {
        EXPECT_EQ(nom_court_codec(codec), nom) << codec;
    }
}
