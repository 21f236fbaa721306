// The header of each container a catalogue meets, files that are no video
// or no file at all, and the limits that end a probe.
#include "platform/medias/sonde_media.h"
#include "platform/medias/sources_de_test.h"
#include "platform/medias/videos_de_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

void PrintTo(const TPisteAudio& piste, std::ostream* flux) {
    *flux << piste.codec << "/" << piste.canaux << "/" << piste.langue;
}

namespace {

// A file opened for one test, read through its descriptor.
class TFichierOuvert {
public:
    explicit TFichierOuvert(const std::string& chemin)
        : descripteur_(open(chemin.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TFichierOuvert() {
        if (descripteur_ >= 0) {
            close(descripteur_);
        }
    }
    TFichierOuvert(const TFichierOuvert&) = delete;
    TFichierOuvert& operator=(const TFichierOuvert&) = delete;
    int descripteur() const { return descripteur_; }

private:
    int descripteur_;
};

std::vector<std::byte> octets_de(const std::string& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    std::vector<char> texte((std::istreambuf_iterator<char>(flux)),
                            std::istreambuf_iterator<char>());
    std::vector<std::byte> octets(texte.size());
    std::memcpy(octets.data(), texte.data(), texte.size());
    return octets;
}

struct TCasConteneur {
    const char* fichier;
    int largeur;
    int hauteur;
    const char* codec_video;
    std::vector<TPisteAudio> pistes;
    std::vector<std::string> sous_titres;
};

class SondeConteneur : public testing::TestWithParam<TCasConteneur> {};

// AVI keeps no language; an MPEG program stream neither.
const TCasConteneur cas_conteneurs[] = {
    {"video.mkv", 64, 48, "H.264", {{"AC-3", 2, "fre"}, {"AAC", 1, "eng"}}, {"fre"}},
    {"video.mp4", 64, 48, "H.264", {{"AAC", 2, "fre"}, {"AC-3", 6, "eng"}}, {"eng"}},
    {"video.avi", 64, 48, "MPEG-4", {{"MP3", 2, ""}, {"PCM", 1, ""}}, {}},
    {"video.ts", 64, 48, "MPEG-2", {{"MP2", 2, "fre"}, {"AC-3", 2, "eng"}}, {}},
    {"video.vob", 64, 48, "MPEG-2", {{"AC-3", 2, ""}, {"MP2", 1, ""}}, {}},
    {"video.webm", 64, 48, "VP9", {{"Opus", 2, "fre"}, {"Vorbis", 1, "eng"}}, {"fre"}},
};

TEST_P(SondeConteneur, lit_l_entete) {
    const TCasConteneur& cas = GetParam();
    const std::string chemin = TVideosDeTest::chemin(cas.fichier);
    TFichierOuvert fichier(chemin);
    ASSERT_GE(fichier.descripteur(), 0);
    TSourceDescripteur disque(fichier.descripteur());
    TSourceComptee source(disque);
    TDepenseSonde depense;

    const auto infos = sonde_media(source, {}, &depense);

    ASSERT_TRUE(infos.has_value());
    ASSERT_TRUE(infos->duree_ms.has_value());
    EXPECT_EQ((*infos->duree_ms + 500) / 1000, 2) << *infos->duree_ms << " ms";
    EXPECT_GE(*infos->duree_ms, 1900);
    EXPECT_LE(*infos->duree_ms, 2200);
    EXPECT_EQ(infos->largeur, cas.largeur);
    EXPECT_EQ(infos->hauteur, cas.hauteur);
    EXPECT_EQ(infos->codec_video, cas.codec_video);
    EXPECT_EQ(infos->pistes_audio, cas.pistes);
    EXPECT_EQ(infos->langues_sous_titres, cas.sous_titres);
    ASSERT_TRUE(infos->debit_bits_s.has_value());
    EXPECT_GT(*infos->debit_bits_s, 0);
    // What the probe says it cost is what the source served.
    EXPECT_EQ(depense.octets, source.octets);
    EXPECT_EQ(depense.lectures, source.lectures);
    EXPECT_GT(depense.lectures, 0U);
    RecordProperty("octets", std::to_string(depense.octets));
    RecordProperty("lectures", std::to_string(depense.lectures));
    RecordProperty("taille", std::to_string(std::filesystem::file_size(chemin)));
}

INSTANTIATE_TEST_SUITE_P(Conteneurs, SondeConteneur, testing::ValuesIn(cas_conteneurs),
                         [](const testing::TestParamInfo<TCasConteneur>& info) {
                             std::string nom = info.param.fichier;
                             return nom.substr(nom.find('.') + 1);
                         });

// The same header read from memory gives the same values.
TEST(SondeMedia, depuis_la_memoire) {
    const auto octets = octets_de(TVideosDeTest::chemin("video.webm"));
    TSourceMemoire source(octets);
    const auto infos = sonde_media(source);
    ASSERT_TRUE(infos.has_value());
    EXPECT_EQ(infos->codec_video, "VP9");
    EXPECT_EQ(infos->largeur, 64);
    ASSERT_EQ(infos->pistes_audio.size(), 2U);
    EXPECT_EQ(infos->pistes_audio[0].langue, "fre");
}

std::optional<TInfosMedia> sonde_octets(const std::vector<std::byte>& octets,
                                        TDepenseSonde* depense = nullptr) {
    TSourceMemoire source(octets);
    return sonde_media(source, {}, depense);
}

// A song with its cover and a still picture have a picture, but no video.
TEST(SondeMedia, rien_pour_ce_qui_n_est_pas_une_video) {
    for (const char* nom : {"chanson.mp3", "image.png"}) {
        TFichierOuvert fichier(TVideosDeTest::chemin(nom));
        TSourceDescripteur source(fichier.descripteur());
        EXPECT_FALSE(sonde_media(source).has_value()) << nom;
    }
}

TEST(SondeMedia, rien_pour_un_fichier_vide_ou_du_texte) {
    TDossierTemporaire dossier;
    dossier.fichier("vide.mkv");
    dossier.fichier(
        "lisez-moi.mp4",
        "Ceci n'est pas une vid\xc3\xa9o.\nJuste du texte, ligne apr\xc3\xa8s ligne.\n");
    for (const char* nom : {"vide.mkv", "lisez-moi.mp4"}) {
        TFichierOuvert fichier(dossier.hote(nom));
        TSourceDescripteur source(fichier.descripteur());
        EXPECT_FALSE(sonde_media(source).has_value()) << nom;
    }
    // A descriptor that reads nothing at all.
    TSourceDescripteur fermee(-1);
    EXPECT_FALSE(sonde_media(fermee).has_value());
}

// An MP4 whose index (written after the data) was never copied: nothing.
// With its index first (a file cut during a download), what its header
// says is still true.
TEST(SondeMedia, mp4_tronque) {
    auto octets = octets_de(TVideosDeTest::chemin("video.mp4"));
    ASSERT_GT(octets.size(), 20000U);
    octets.resize(octets.size() / 2);
    EXPECT_FALSE(sonde_octets(octets).has_value());

    auto index_devant = octets_de(TVideosDeTest::chemin("index_devant.mp4"));
    index_devant.resize(index_devant.size() / 2);
    const auto infos = sonde_octets(index_devant);
    ASSERT_TRUE(infos.has_value());
    ASSERT_TRUE(infos->duree_ms.has_value());
    EXPECT_EQ((*infos->duree_ms + 500) / 1000, 2);
    EXPECT_EQ(infos->largeur, 64);
    EXPECT_EQ(infos->codec_video, "H.264");
    EXPECT_EQ(infos->pistes_audio,
              (std::vector<TPisteAudio>{{"AAC", 2, "fre"}, {"AC-3", 6, "eng"}}));
}

// Random bytes never crash nor hang, and read no more than the budget.
TEST(SondeMedia, octets_au_hasard) {
    std::mt19937 hasard(2026);
    for (const std::size_t taille : {1U, 100U, 4096U, 300000U}) {
        std::vector<std::byte> octets(taille);
        for (auto& octet : octets) {
            octet = static_cast<std::byte>(hasard());
        }
        TDepenseSonde depense;
        const auto infos = sonde_octets(octets, &depense);
        EXPECT_LE(depense.octets, taille);
        if (infos) {
            // Whatever was recognised, a language is a tag or nothing.
            for (const auto& piste : infos->pistes_audio) {
                EXPECT_LE(piste.langue.size(), 35U);
            }
        }
    }
}

// A volume that does not answer ends the probe at its time limit, and the
// probe gives nothing.
TEST(SondeMedia, source_bloquee_jusqu_a_la_limite) {
    TSourceBloquee source;
    TLimitesSonde limites;
    limites.duree = std::chrono::milliseconds(150);
    TDepenseSonde depense;
    const auto debut = std::chrono::steady_clock::now();
    const auto infos = sonde_media(source, limites, &depense);
    const auto fin = std::chrono::steady_clock::now();
    EXPECT_FALSE(infos.has_value());
    EXPECT_GE(source.lectures(), 1);
    // The read was given up at the deadline, not let through by the gate.
    EXPECT_EQ(source.abandons(), source.lectures());
    EXPECT_GE(fin - debut, std::chrono::milliseconds(150));
    EXPECT_EQ(depense.octets, 0U);
    source.ouvre();
}

// A transport stream whose volume stops answering once its header is read,
// in the middle of the analysis of its packets: the probe ends at its limit
// and gives nothing, not the half it had understood.
TEST(SondeMedia, source_bloquee_pendant_l_analyse) {
    const auto transport = octets_de(TVideosDeTest::chemin("video.ts"));
    TSourceMemoire memoire(transport);
    TSourceBloquee source(memoire, 64 * 1024);
    TLimitesSonde limites;
    limites.duree = std::chrono::milliseconds(150);
    TDepenseSonde depense;
    EXPECT_FALSE(sonde_media(source, limites, &depense).has_value());
    EXPECT_GE(source.lectures(), 1);
    EXPECT_EQ(source.abandons(), source.lectures());
    EXPECT_EQ(depense.octets, 64U * 1024U);
    source.ouvre();
}

// A file far larger than the budget, or without end: the probe stops at
// its budget, which the source's own count shows.
TEST(SondeMedia, budget_d_octets) {
    const auto transport = octets_de(TVideosDeTest::chemin("video.ts"));
    const std::vector<std::byte> hasard;
    struct TCas {
        const std::vector<std::byte>* motif;
        std::optional<std::uint64_t> taille;
    };
    for (const TCas& cas : {TCas{&transport, std::uint64_t{1} << 40}, TCas{&transport, {}},
                            TCas{&hasard, std::uint64_t{1} << 40}, TCas{&hasard, {}}}) {
        TSourceSansFin sans_fin(*cas.motif, cas.taille);
        TSourceComptee source(sans_fin);
        TLimitesSonde limites;
        limites.octets = 300 * 1024;
        limites.octets_analyse = 200 * 1024;
        TDepenseSonde depense;
        sonde_media(source, limites, &depense);
        EXPECT_LE(source.octets, 300U * 1024U);
        EXPECT_GT(source.octets, 0U);
        EXPECT_EQ(depense.octets, source.octets);
    }
}

} // namespace
