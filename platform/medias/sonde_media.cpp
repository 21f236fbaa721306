#include "platform/medias/sonde_media.h"

#include "platform/medias/noms_codecs.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

using THorloge = std::chrono::steady_clock;

// What the read, seek and interrupt callbacks share for one probe.
struct TLectureSonde {
    TSourceMedia& source;
    std::optional<std::uint64_t> taille;
    std::uint64_t position = 0;
    std::uint64_t budget;
    TSourceMedia::TEcheance echeance;
    TDepenseSonde depense;
    bool hors_delai = false;

    bool delai_passe() {
        if (THorloge::now() >= echeance) {
            hors_delai = true;
        }
        return hors_delai;
    }
};

int lit_source(void* opaque, std::uint8_t* tampon, int taille) {
    auto& lecture = *static_cast<TLectureSonde*>(opaque);
    if (lecture.delai_passe()) {
        return AVERROR_EXIT;
    }
    // Past the budget the file reads as ended: the demuxer keeps what it
    // has understood, and a huge or endless file ends here.
    const std::uint64_t demande =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(taille, 0)), lecture.budget);
    if (demande == 0) {
        return AVERROR_EOF;
    }
    std::int64_t lus = -1;
    try {
        lus = lecture.source.lit(lecture.position,
                                 std::span(reinterpret_cast<std::byte*>(tampon), demande),
                                 lecture.echeance);
    } catch (...) {
        lus = -1;
    }
    ++lecture.depense.lectures;
    if (lus < 0) {
        return lecture.delai_passe() ? AVERROR_EXIT : AVERROR(EIO);
    }
    if (lus == 0) {
        return AVERROR_EOF;
    }
    const auto nombre = std::min<std::uint64_t>(static_cast<std::uint64_t>(lus), demande);
    lecture.position += nombre;
    lecture.budget -= nombre;
    lecture.depense.octets += nombre;
    return static_cast<int>(nombre);
}

std::int64_t cherche_source(void* opaque, std::int64_t decalage, int origine) {
    auto& lecture = *static_cast<TLectureSonde*>(opaque);
    if ((origine & AVSEEK_SIZE) != 0) {
        if (!lecture.taille || *lecture.taille > static_cast<std::uint64_t>(INT64_MAX)) {
            return AVERROR(ENOSYS);
        }
        return static_cast<std::int64_t>(*lecture.taille);
    }
    std::int64_t base = 0;
    switch (origine & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(lecture.position);
        break;
    case SEEK_END:
        if (!lecture.taille || *lecture.taille > static_cast<std::uint64_t>(INT64_MAX)) {
            return AVERROR(ENOSYS);
        }
        base = static_cast<std::int64_t>(*lecture.taille);
        break;
    default:
        return AVERROR(EINVAL);
    }
    if ((decalage > 0 && base > INT64_MAX - decalage) || base + decalage < 0) {
        return AVERROR(EINVAL);
    }
    lecture.position = static_cast<std::uint64_t>(base + decalage);
    return base + decalage;
}

int interrompt(void* opaque) {
    return static_cast<TLectureSonde*>(opaque)->delai_passe() ? 1 : 0;
}

// A header never makes the probe open another file or a network address
// (a playlist's segments, a concatenation list, a movie's references).
int refuse_ouverture(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

void rend_avio(AVIOContext* avio) {
    if (avio != nullptr) {
        av_freep(&avio->buffer);
        avio_context_free(&avio);
    }
}

void ferme_format(AVFormatContext* format) {
    if (format != nullptr) {
        avformat_close_input(&format);
    }
}

// Matroska, WebM, MP4 and AVI write each stream's parameters in their
// header: reading packets to find them would cost reads for nothing.
// MPEG transport and program streams say little before their packets, and
// their length comes from the timestamps at the end.
bool cherche_parametres(const AVFormatContext& format) {
    const std::string_view nom = format.iformat->name;
    if (nom == "matroska,webm" || nom == "mov,mp4,m4a,3gp,3g2,mj2" || nom == "avi") {
        return false;
    }
    if (nom == "mpegts" || nom == "mpeg") {
        return true;
    }
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters& parametres = *format.streams[i]->codecpar;
        if (parametres.codec_id == AV_CODEC_ID_NONE ||
            (parametres.codec_type == AVMEDIA_TYPE_VIDEO &&
             (parametres.width <= 0 || parametres.height <= 0)) ||
            (parametres.codec_type == AVMEDIA_TYPE_AUDIO &&
             parametres.ch_layout.nb_channels <= 0)) {
            return true;
        }
    }
    return false;
}

// Still pictures and text art, which FFmpeg reads as one-frame videos.
bool est_image(const AVFormatContext& format) {
    const std::string_view nom = format.iformat->name;
    return nom.ends_with("_pipe") || nom == "image2" || nom == "tty";
}

// The tag as the file writes it, when it can be one: a code of ISO 639-2,
// or a language tag of BCP 47 (letters, digits and hyphens); "und" says
// nothing.
std::string langue(const AVStream& flux) {
    const AVDictionaryEntry* entree = av_dict_get(flux.metadata, "language", nullptr, 0);
    if (entree == nullptr || entree->value == nullptr) {
        return "";
    }
    const std::string_view valeur = entree->value;
    if (valeur.empty() || valeur.size() > 35 || valeur == "und") {
        return "";
    }
    for (const char c : valeur) {
        const bool admis =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!admis) {
            return "";
        }
    }
    return std::string(valeur);
}

std::optional<std::int64_t> duree_ms(const AVFormatContext& format) {
    // A length guessed from a bit rate is no length.
    if (format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        return std::nullopt;
    }
    // A length under a millisecond is no length either.
    if (format.duration != AV_NOPTS_VALUE && format.duration >= 1000) {
        return format.duration / 1000;
    }
    // Without the stream analysis, some demuxers give only each stream's.
    std::int64_t plus_longue = 0;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& flux = *format.streams[i];
        if (flux.duration != AV_NOPTS_VALUE && flux.duration > 0 && flux.time_base.num > 0 &&
            flux.time_base.den > 0) {
            plus_longue =
                std::max(plus_longue, av_rescale_q(flux.duration, flux.time_base, {1, 1000}));
        }
    }
    if (plus_longue > 0) {
        return plus_longue;
    }
    return std::nullopt;
}

std::optional<TInfosMedia> lit_infos(const AVFormatContext& format,
                                     std::optional<std::uint64_t> taille) {
    if (est_image(format)) {
        return std::nullopt;
    }
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format.nb_streams && video == nullptr; ++i) {
        const AVStream* flux = format.streams[i];
        if (flux->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (flux->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            video = flux;
        }
    }
    if (video == nullptr) {
        return std::nullopt;
    }
    TInfosMedia infos;
    infos.duree_ms = duree_ms(format);
    if (video->codecpar->width > 0 && video->codecpar->height > 0) {
        infos.largeur = video->codecpar->width;
        infos.hauteur = video->codecpar->height;
    }
    infos.codec_video = nom_court_codec(video->codecpar->codec_id);
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& flux = *format.streams[i];
        if (flux.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            infos.pistes_audio.push_back({nom_court_codec(flux.codecpar->codec_id),
                                          std::max(flux.codecpar->ch_layout.nb_channels, 0),
                                          langue(flux)});
        } else if (flux.codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            infos.langues_sous_titres.push_back(langue(flux));
        }
    }
    if (format.bit_rate > 0) {
        infos.debit_bits_s = format.bit_rate;
    } else if (taille && *taille > 0 && *taille <= static_cast<std::uint64_t>(INT64_MAX) &&
               infos.duree_ms && *infos.duree_ms > 0) {
        // A few bytes over hours round to no rate at all, which is none.
        const std::int64_t debit =
            av_rescale(static_cast<std::int64_t>(*taille), 8000, *infos.duree_ms);
        if (debit > 0) {
            infos.debit_bits_s = debit;
        }
    }
    return infos;
}

std::optional<TInfosMedia> sonde(TLectureSonde& lecture, const TLimitesSonde& limites) {
    static std::once_flag silence;
    std::call_once(silence, [] { av_log_set_level(AV_LOG_QUIET); });

    constexpr int taille_tampon = 32 * 1024;
    auto* tampon = static_cast<std::uint8_t*>(av_malloc(taille_tampon));
    if (tampon == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<AVIOContext, void (*)(AVIOContext*)> avio(
        avio_alloc_context(tampon, taille_tampon, 0, &lecture, lit_source, nullptr, cherche_source),
        rend_avio);
    if (!avio) {
        av_free(tampon);
        return std::nullopt;
    }
    AVFormatContext* ouverture = avformat_alloc_context();
    if (ouverture == nullptr) {
        return std::nullopt;
    }
    ouverture->pb = avio.get();
    ouverture->flags |= AVFMT_FLAG_CUSTOM_IO;
    ouverture->probesize = std::max<std::int64_t>(limites.octets_analyse, 32);
    ouverture->format_probesize =
        static_cast<int>(std::clamp<std::int64_t>(limites.octets_analyse, 32, 1 << 20));
    ouverture->max_analyze_duration = limites.duree_analyse.count();
    ouverture->interrupt_callback = {interrompt, &lecture};
    ouverture->io_open = refuse_ouverture;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&ouverture, "", nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(ouverture, ferme_format);
    if (cherche_parametres(*format)) {
        // A failure here leaves what the header said.
        avformat_find_stream_info(format.get(), nullptr);
    }
    if (lecture.hors_delai) {
        return std::nullopt;
    }
    return lit_infos(*format, lecture.taille);
}

} // namespace

std::optional<TInfosMedia> sonde_media(TSourceMedia& source, const TLimitesSonde& limites,
                                       TDepenseSonde* depense) noexcept {
    TLectureSonde lecture{source, std::nullopt, 0, limites.octets, THorloge::now() + limites.duree,
                          {},     false};
    std::optional<TInfosMedia> infos;
    try {
        lecture.taille = source.taille();
        infos = sonde(lecture, limites);
    } catch (...) {
        infos = std::nullopt;
    }
    if (depense != nullptr) {
        *depense = lecture.depense;
    }
    return infos;
}
