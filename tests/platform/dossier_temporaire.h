#pragma once
// A real folder under the temporary folder for one test, removed afterwards
// with everything in it (permissions given back first, so that a test may
// leave an unreadable folder behind).
#include "platform/chemins/chemins.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TDossierTemporaire {
public:
    TDossierTemporaire() {
        std::string modele = (std::filesystem::temp_directory_path() / "korvex-XXXXXX").string();
        if (mkdtemp(modele.data()) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        hote_ = modele;
    }
    ~TDossierTemporaire() {
        std::error_code erreur;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 hote_, std::filesystem::directory_options::skip_permission_denied, erreur);
             !erreur && it != std::filesystem::recursive_directory_iterator();
             it.increment(erreur)) {
            if (it->is_directory(erreur) && !it->is_symlink(erreur)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, erreur);
            }
        }
        std::filesystem::remove_all(hote_, erreur);
    }
    TDossierTemporaire(const TDossierTemporaire&) = delete;
    TDossierTemporaire& operator=(const TDossierTemporaire&) = delete;

    // Host path of the folder, or of a name inside it.
    std::string hote(const std::string& nom = "") const {
        return nom.empty() ? hote_ : hote_ + "/" + nom;
    }
    // The same as Windows path text.
    std::string windows(const std::string& nom = "") const { return chemin_windows(hote(nom)); }

    void fichier(const std::string& nom, const std::string& contenu = "") const {
        std::ofstream(hote(nom), std::ios::binary) << contenu;
    }
    void dossier(const std::string& nom) const { std::filesystem::create_directory(hote(nom)); }

private:
    std::string hote_;
};
