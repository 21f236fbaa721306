/*
 * Tests the texts of the media columns: duration, resolution, channel layout, audio tracks,
 * language names, bit rate under two numeric locales, and the seven TAB-joined columns of one
 * file. Each table pairs an input with the exact text expected. The fixture puts LC_NUMERIC back
 * after the tests that change it.
 */
#include "engine/colonnes_media.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(ColonnesMedia, Duree) {
    // Milliseconds are truncated to the second, so 59,999 gives 0:00:59. Hours grow past two
    // digits, and a missing or negative value gives empty.
    const std::pair<std::optional<std::int64_t>, const char*> cas[] = {
        {std::nullopt, ""},
        {-1, ""},
        {0, "0:00:00"},
        {999, "0:00:00"},
        {59'999, "0:00:59"},
        {60'000, "0:01:00"},
        {3'599'999, "0:59:59"},
        {3'600'000, "1:00:00"},
        {5'527'480, "1:32:07"},
        {36'000'000, "10:00:00"},
        {360'000'000, "100:00:00"},
    };
    for (const auto& [ms, texte] : cas) {
        // -99 only labels a missing value in the failure message.
        EXPECT_EQ(duree_texte(ms), texte) << (ms ? *ms : -99);
    }
}

TEST(ColonnesMedia, Resolution) {
    EXPECT_EQ(resolution_texte(1920, 1080), "1920x1080");
    EXPECT_EQ(resolution_texte(720, 576), "720x576");
    EXPECT_EQ(resolution_texte(3840, 2160), "3840x2160");
    EXPECT_EQ(resolution_texte(std::nullopt, 1080), "");
    EXPECT_EQ(resolution_texte(1920, std::nullopt), "");
    // A missing side, or one of zero or less, gives empty.
    EXPECT_EQ(resolution_texte(0, 1080), "");
    EXPECT_EQ(resolution_texte(1920, -1), "");
}

TEST(ColonnesMedia, Audio) {
    // One to five channels read as N.0 and six to eight as N-1 followed by .1, so 6 gives 5.1.
    // More are written as a count, and zero or less gives empty.
    const std::pair<int, const char*> canaux[] = {
        {-1, ""},   {0, ""},    {1, "1.0"}, {2, "2.0"}, {3, "3.0"},      {4, "4.0"},
        {5, "5.0"}, {6, "5.1"}, {7, "6.1"}, {8, "7.1"}, {9, "9 canaux"}, {24, "24 canaux"},
    };
    for (const auto& [nombre, texte] : canaux) {
        EXPECT_EQ(canaux_texte(nombre), texte) << nombre;
    }
    EXPECT_EQ(audio_texte({{"AC-3", 6, "fre"}, {"AAC", 2, "eng"}}), "AC-3 5.1, AAC 2.0");
    EXPECT_EQ(audio_texte({{"DTS-HD MA", 8, ""}}), "DTS-HD MA 7.1");
    // What is not known is left out: a codec alone, channels alone, a track
    // of which nothing is known.
    EXPECT_EQ(audio_texte({{"MP3", 0, ""}, {"", 0, "fre"}, {"", 1, ""}}), "MP3, 1.0");
    EXPECT_EQ(audio_texte({}), "");
}

TEST(ColonnesMedia, Langues) {
    // Each language once, in the order of its first track, whatever its code.
    EXPECT_EQ(langues_texte({"fre", "eng", "fra", "fr", "FRE", "en"}), "français, anglais");
    EXPECT_EQ(langues_texte({"ger", "deu", "spa", "jpn"}), "allemand, espagnol, japonais");
    // Undetermined and empty say nothing; an unknown code shows as it is.
    EXPECT_EQ(langues_texte({"und", "", "eng", "UND", "qqq"}), "anglais, qqq");
    EXPECT_EQ(langues_texte({"und", ""}), "");
    EXPECT_EQ(langues_texte({}), "");
}

// Puts LC_NUMERIC back as it was, whatever the test did to it.
class ColonnesMediaLocale : public ::testing::Test {
protected:
    // The name is copied into a string because a later setlocale call may overwrite the text it
    // returns.
    void SetUp() override { precedente = std::setlocale(LC_NUMERIC, nullptr); }
    void TearDown() override { std::setlocale(LC_NUMERIC, precedente.c_str()); }
    std::string precedente;
};

TEST_F(ColonnesMediaLocale, DebitSelonLaLocale) {
    struct TCas {
        std::optional<std::int64_t> bits;
        const char* francais;
        const char* c;
    };
    // Below 999,500 bits/s the rate is rounded half up to whole kb/s, so 640,500 gives 641. From
    // there it is Mb/s with one decimal, and its separator follows LC_NUMERIC: 8,574,000 gives 8.6
    // and 8,549,999 gives 8.5.
    const TCas cas[] = {
        {std::nullopt, "", ""},
        {0, "", ""},
        {-5, "", ""},
        {1, "0 kb/s", "0 kb/s"},
        {499, "0 kb/s", "0 kb/s"},
        {500, "1 kb/s", "1 kb/s"},
        {128'000, "128 kb/s", "128 kb/s"},
        {640'499, "640 kb/s", "640 kb/s"},
        {640'500, "641 kb/s", "641 kb/s"},
        {999'499, "999 kb/s", "999 kb/s"},
        {999'500, "1,0 Mb/s", "1.0 Mb/s"},
        {1'000'000, "1,0 Mb/s", "1.0 Mb/s"},
        {1'049'999, "1,0 Mb/s", "1.0 Mb/s"},
        {1'050'000, "1,1 Mb/s", "1.1 Mb/s"},
        {8'574'000, "8,6 Mb/s", "8.6 Mb/s"},
        {8'549'999, "8,5 Mb/s", "8.5 Mb/s"},
        {40'000'000, "40,0 Mb/s", "40.0 Mb/s"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854,8 Mb/s", "9223372036854.8 Mb/s"},
    };
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr)
        << "the fr_FR.UTF-8 locale must be installed (scripts/prepare does it)";
    for (const TCas& un : cas) {
        EXPECT_EQ(debit_texte(un.bits), un.francais) << (un.bits ? *un.bits : -99);
    }
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    for (const TCas& un : cas) {
        EXPECT_EQ(debit_texte(un.bits), un.c) << (un.bits ? *un.bits : -99);
    }
}

TEST_F(ColonnesMediaLocale, LesSeptColonnes) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr);
    TInfosMedia film;
    // 7,384,500 ms is 7,384 s, which is 2:03:04 once truncated; 8,612,345 bits/s shows as 8,6 Mb/s
    // under the French locale.
    film.duree_ms = 7'384'500;
    film.largeur = 1920;
    film.hauteur = 1080;
    film.codec_video = "H.264";
    // Languages show each once (fre and fra give one français) while every audio track is kept,
    // and the und subtitle is dropped.
    film.pistes_audio = {{"AC-3", 6, "fre"}, {"AAC", 2, "eng"}, {"AC-3", 6, "fra"}};
    film.langues_sous_titres = {"eng", "fre", "ger", "und"};
    film.debit_bits_s = 8'612'345;
    EXPECT_EQ(colonnes_media_texte(film), "2:03:04\t1920x1080\tH.264\tAC-3 5.1, AAC 2.0, AC-3 "
                                          "5.1\tfrançais, anglais\tanglais, français, "
                                          "allemand\t8,6 Mb/s");

    // Nothing known: seven empty columns.
    EXPECT_EQ(colonnes_media_texte({}), "\t\t\t\t\t\t");

    // A TAB, CR or LF from the file's tags cannot split the line.
    TInfosMedia etrange;
    // Each TAB, CR or LF inside a tag becomes U+FFFD (EF BF BD), so the line keeps exactly six
    // TABs.
    etrange.codec_video = "a\tb";
    etrange.pistes_audio = {{"x\ny", 2, "q\tq"}};
    etrange.langues_sous_titres = {"r\rs"};
    EXPECT_EQ(colonnes_media_texte(etrange),
              "\t\ta\xEF\xBF\xBD"
              "b\tx\xEF\xBF\xBDy 2.0\tq\xEF\xBF\xBDq\tr\xEF\xBF\xBDs\t");
}

} // namespace
