#include "bench/fenetre/formes.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `n` empty files in `dossier` ("clip 0000123.mkv.part": no mask of the
// video filter lists them).
void fichiers(const std::string& dossier, int n) {
    std::filesystem::create_directories(dossier);
    for (int i = 0; i < n; ++i) {
        char nom[48];
        std::snprintf(nom, sizeof nom, "/clip %07d.mkv.part", i);
        const int fd = open((dossier + nom).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot make " + dossier + nom);
        close(fd);
    }
}

} // namespace

std::vector<TForme> prepare_formes(const std::string& racine) {
    const std::vector<TForme> formes = {
        {"32x25000_files", racine + "/freres", "32 sibling folders of 25,000 files"},
        // Below the window's folder: the start-up of a window whose folder
        // is the large one itself is no part of this measure.
        {"1000000_files", racine + "/un-million", "one folder of 1,000,000 files"},
        {"80000_folders", racine + "/sous-dossiers", "one folder of 80,000 empty sub-folders"},
    };
    const std::string marque = racine + "/formes.completes";
    if (std::filesystem::exists(marque))
        return formes;
    std::filesystem::remove_all(racine);
    for (int k = 0; k < 32; ++k)
        fichiers(formes[0].hote + "/dossier " + std::to_string(k), 25000);
    fichiers(formes[1].hote + "/dossier", 1000000);
    std::filesystem::create_directories(formes[2].hote);
    for (int i = 0; i < 80000; ++i) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "/d%06d", i);
        if (mkdir((formes[2].hote + nom).c_str(), 0755) != 0)
            throw std::runtime_error("cannot make " + formes[2].hote + nom);
    }
    std::ofstream{marque};
    return formes;
}
