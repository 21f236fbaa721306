#pragma once
// A tree shaped like a video collection: folders by initial, one folder per
// film holding the film (`.mkv`), its notice (`.nfo`), its subtitles
// (`.srt`) and two pictures (`poster.jpg`, `fanart.jpg`), all empty. A fifth
// of the files is what the video filter keeps: with the size floor on, a run
// examines each film, lists none (each is under the floor) and walks the
// whole tree, never stopping at the listing limit.
#include <cstdint>
#include <string>

struct TCollection {
    std::int64_t films = 0; // the files a video mask keeps
};

// Makes the collection of `nb_films` films at `racine` (a host path) unless
// the marker beside it (`racine` + ".marque") says it is there.
TCollection prepare_collection(const std::string& racine, int nb_films);
