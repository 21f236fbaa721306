#pragma once
// Small videos made for the tests by FFmpeg's own program, from its
// generated sources: 2 s of a 64 x 48 test picture and two tones, in each
// container a catalogue meets. Each is made the first time a test asks for
// it, so that a test run alone makes only its own.
#include "platform/dossier_temporaire.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

class TVideosDeTest {
public:
    // The host path of the video `nom` ("video.mkv", ...), made on first use.
    static std::string chemin(const std::string& nom) {
        static TVideosDeTest videos;
        return videos.fais(nom);
    }

private:
    TVideosDeTest() {
        dossier_.fichier("sous_titres.srt", "1\n00:00:00,500 --> 00:00:01,500\nBonjour\n\n");
        const std::string sources = " -f lavfi -i testsrc=size=64x48:rate=25:duration=2"
                                    " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2"
                                    " -f lavfi -i sine=frequency=220:sample_rate=48000:duration=2";
        const std::string srt = " -i " + dossier_.hote("sous_titres.srt");
        const std::string trois = " -map 0:v -map 1:a -map 2:a";
        const std::string quatre = trois + " -map 3:s";
        const std::string langues = " -metadata:s:a:0 language=fre -metadata:s:a:1 language=eng";
        recette("video.mkv", sources + srt + quatre +
                                 " -c:v libx264 -preset ultrafast -c:a:0 ac3 -ac:a:0 2"
                                 " -c:a:1 aac -ac:a:1 1 -c:s srt -metadata:s:s:0 language=fre" +
                                 langues);
        recette("video.mp4",
                sources + srt + quatre +
                    " -c:v libx264 -preset ultrafast -c:a:0 aac -ac:a:0 2"
                    " -c:a:1 ac3 -ac:a:1 6 -c:s mov_text -metadata:s:s:0 language=eng" +
                    langues);
        // The same with its index before the data, as a download cut short.
        recette("index_devant.mp4",
                " -i " + dossier_.hote("video.mp4") + " -map 0 -c copy -movflags +faststart",
                "video.mp4");
        recette("video.avi",
                sources + trois +
                    " -c:v mpeg4 -c:a:0 libmp3lame -ac:a:0 2 -c:a:1 pcm_s16le -ac:a:1 1" + langues);
        recette("video.ts", sources + trois +
                                " -c:v mpeg2video -c:a:0 mp2 -ac:a:0 2 -c:a:1 ac3 -ac:a:1 2" +
                                langues);
        recette("video.vob",
                sources + trois +
                    " -c:v mpeg2video -c:a:0 ac3 -ac:a:0 2 -c:a:1 mp2 -ac:a:1 1 -f vob");
        recette("video.webm", sources + srt + quatre +
                                  " -c:v libvpx-vp9 -deadline realtime -c:a:0 libopus -ac:a:0 2"
                                  " -c:a:1 libvorbis -ac:a:1 1 -c:s webvtt"
                                  " -metadata:s:s:0 language=fre" +
                                  langues);
        // Not videos: a song with its cover picture, and a still picture.
        recette("chanson.mp3",
                " -f lavfi -i sine=duration=2 -f lavfi -i color=size=16x16:duration=1"
                " -map 0:a -map 1:v -frames:v 1 -c:a libmp3lame -c:v mjpeg"
                " -disposition:v:0 attached_pic");
        recette("image.png", " -f lavfi -i testsrc=size=64x48 -frames:v 1");
    }

    struct TRecette {
        std::string arguments;
        std::string avant; // the video this one is made from
        bool faite = false;
    };

    void recette(const std::string& nom, const std::string& arguments,
                 const std::string& avant = "") {
        recettes_[nom] = {arguments, avant};
    }

    std::string fais(const std::string& nom) {
        const auto trouvee = recettes_.find(nom);
        if (trouvee == recettes_.end()) {
            throw std::runtime_error("no test video " + nom);
        }
        TRecette& recette = trouvee->second;
        if (!recette.faite) {
            if (!recette.avant.empty()) {
                fais(recette.avant);
            }
            const std::string commande = std::string(KORVEX_FFMPEG) +
                                         " -y -nostdin -loglevel error" + recette.arguments + " " +
                                         dossier_.hote(nom);
            if (std::system(commande.c_str()) != 0) {
                throw std::runtime_error("ffmpeg failed: " + commande);
            }
            recette.faite = true;
        }
        return dossier_.hote(nom);
    }

    TDossierTemporaire dossier_;
    std::map<std::string, TRecette> recettes_;
};
