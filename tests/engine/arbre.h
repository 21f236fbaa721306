#pragma once
// A temporary folder tree on the host, removed at the end of the test, and
// its Windows path text as the engine sees it.
#include "platform/chemins/chemins.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TArbre {
public:
    // Made in `parent`, the temporary folder unless told otherwise.
    explicit TArbre(const std::string& nom,
                    const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        static int compteur = 0;
        racine = parent / ("korvex-" + nom + "-" + std::to_string(getpid()) + "-" +
                           std::to_string(++compteur));
        std::filesystem::remove_all(racine);
        std::filesystem::create_directories(racine);
    }
    ~TArbre() {
        std::error_code erreur;
        std::filesystem::remove_all(racine, erreur);
    }
    TArbre(const TArbre&) = delete;
    TArbre& operator=(const TArbre&) = delete;

    // A sparse file of `taille` bytes; folders on the way are made.
    void fichier(const std::string& relatif, std::uintmax_t taille = 0) const {
        const auto chemin = racine / relatif;
        std::filesystem::create_directories(chemin.parent_path());
        std::ofstream{chemin};
        std::filesystem::resize_file(chemin, taille);
    }
    void dossier(const std::string& relatif) const {
        std::filesystem::create_directories(racine / relatif);
    }
    // Windows path text of a folder of the tree ("" for the root).
    std::string windows(const std::string& relatif = "") const {
        const auto chemin = relatif.empty() ? racine : racine / relatif;
        return chemin_windows(chemin.string());
    }

    std::filesystem::path racine;
};
