/*
 * Builds a video-collection tree of empty files under a root, or reuses it when a marker file
 * beside the root holds the expected line for the same film count. A rebuild first removes the
 * whole root and writes the marker last, so an interrupted build leaves no marker and is redone.
 */
#include "bench/fenetre/collection.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void fichier_vide(const std::string& chemin) {
    // No O_TRUNC: an existing file is kept as it is, since only its presence matters, so the
    // descriptor is closed at once.
    const int fd = open(chemin.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot make " + chemin);
    close(fd);
}

} // namespace

TCollection prepare_collection(const std::string& racine, int nb_films) {
    TCollection collection{nb_films};
    const std::string marque = racine + ".marque";
    const std::string attendu = "collection 1 " + std::to_string(nb_films);
    {
        std::ifstream lue(marque);
        std::string texte;
        if (std::getline(lue, texte) && texte == attendu)
            return collection;
    }
    std::filesystem::remove_all(racine);
    for (int i = 0; i < nb_films; ++i) {
        char initiale[16];
        // Folders are grouped by initial: film 27 goes under "/B" ('A' + 27 % 26).
        std::snprintf(initiale, sizeof initiale, "/%c", 'A' + i % 26);
        char titre[64];
        std::snprintf(titre, sizeof titre, "Film %06d (%d)", i, 1950 + i % 75);
        const std::string dossier = racine + initiale + "/" + titre;
        std::filesystem::create_directories(dossier);
        for (const char* extension : {".mkv", ".nfo", ".srt"})
            fichier_vide(dossier + "/" + titre + extension);
        fichier_vide(dossier + "/poster.jpg");
        fichier_vide(dossier + "/fanart.jpg");
    }
    std::ofstream(marque) << attendu << "\n";
    return collection;
}
