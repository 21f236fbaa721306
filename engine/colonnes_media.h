#pragma once
// The texts of the columns that describe a kept video, after H: Durée,
// Résolution, Vidéo, Audio, Langues audio, Sous-titres and Débit. Each is
// empty for what is not known.
#include "platform/medias/infos_media.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// "h:mm:ss", hours unpadded ("0:00:59", "1:32:07", "100:00:00"). The
// seconds begun are dropped, as players show a duration: 59.9 s is
// "0:00:59". Empty for a negative duration.
std::string duree_texte(std::optional<std::int64_t> duree_ms);

// "1920x1080"; empty unless both sides are known and above 0.
std::string resolution_texte(std::optional<int> largeur, std::optional<int> hauteur);

// The channels as a layout is written: 1 "1.0", 2 "2.0", 3 "3.0", 4 "4.0",
// 5 "5.0", 6 "5.1", 7 "6.1", 8 "7.1" (the usual layout of each count, the
// one a decoder assumes when the file gives only the count); any other count
// above 0 "N canaux"; empty when not known.
std::string canaux_texte(int canaux);

// Each track's codec and channels, separated by a space, the tracks by ", "
// ("AC-3 5.1, AAC 2.0"); a track of which nothing is known is left out.
std::string audio_texte(const std::vector<TPisteAudio>& pistes);

// The French names of the languages (nom_langue_francais), in the order of
// their first track, each once, separated by ", " ("français, anglais").
// An empty code and "und" (undetermined) say nothing and are left out.
std::string langues_texte(const std::vector<std::string>& codes);

// Above 1 Mb/s, the megabits with one decimal and the locale's decimal
// separator ("8,6 Mb/s" under fr_FR.UTF-8, "8.6 Mb/s" under C), the last
// tenth rounded half up; below, whole kilobits ("640 kb/s"), rounded half
// up, a rate that rounds to 1000 kb/s showing as "1,0 Mb/s". Decimal
// units: 1 Mb/s is 1,000,000 bits a second. Empty when not known or not
// above 0.
std::string debit_texte(std::optional<std::int64_t> bits_seconde);

// The seven columns of what a video's header said, separated by TABs, in
// the order above. A TAB, CR or LF
// inside a column (a language tag of a file is any text) becomes U+FFFD, so
// that the columns stay seven.
std::string colonnes_media_texte(const TInfosMedia& infos);
