#include "bench/arbre.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changing anything below that alters the tree needs a new version, so that
// old trees are made again rather than measured as if they were the new one.
constexpr int version_generateur = 1;

// splitmix64: the same sequence on every machine and library, unlike the
// distributions of <random>, so that every tree of a version is the same.
class TAleatoire {
public:
    explicit TAleatoire(std::uint64_t graine) : etat(graine) {}

    std::uint64_t suivant() {
        std::uint64_t z = (etat += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // From `bas` to `haut`, both included.
    std::uint64_t entre(std::uint64_t bas, std::uint64_t haut) {
        return bas + suivant() % (haut - bas + 1);
    }

private:
    std::uint64_t etat;
};

struct TExtension {
    const char* texte;
    int poids;
    bool video = false; // one of the 13 masks of the video filter matches it
};

// Video extensions the masks look for, the excluded ones of the default
// settings, others, a few in mixed case and names without extension.
constexpr std::array<TExtension, 25> extensions{{
    {".mkv", 12, true}, {".avi", 10, true}, {".mp4", 12, true}, {".vob", 5, true},
    {".txt", 6},        {".jpg", 10},       {".srt", 6},        {".nfo", 4},
    {".flv", 2, true},  {".ts", 2, true},   {".asf", 1, true},  {".wmv", 2, true},
    {".mov", 3, true},  {".mpg", 3, true},  {".rmvb", 1, true}, {".webm", 2, true},
    {".nrg", 1, true},  {".ifo", 2},        {".bup", 2},        {".mp3", 5},
    {".doc", 2},        {".Mkv", 2, true},  {".AVI", 2, true},  {"", 3},
    {".tar.gz", 1},
}};

constexpr std::array<const char*, 12> racines_fichier{
    "Film",  "Épisode",       "vacances été", "Concert live", "sample",  "README",
    "cover", "Bande-annonce", "making of",    "sous-titres",  "archive", "photo"};

constexpr std::array<const char*, 8> racines_dossier{"Films",  "Séries", "Saison",   "Musique",
                                                     "Photos", "DVD",    "Archives", "divers"};

constexpr std::uint64_t kio = 1024;
constexpr std::uint64_t mio = 1024 * kio;
constexpr std::uint64_t gio = 1024 * mio;

[[noreturn]] void echec(const std::string& quoi, const std::string& nom) {
    throw TErreurArbre{quoi + " " + nom + ": " + std::strerror(errno)};
}

class TGenerateur {
public:
    TGenerateur(int nb_dossiers, bool videos) : nb_dossiers_vise(nb_dossiers), videos(videos) {}

    // Fills the root: its own files, then top folders until the count is met.
    void remplit_racine(int fd) {
        cree_fichiers(fd, "racine");
        for (int i = 0; dossiers < nb_dossiers_vise; ++i) {
            cree_dossier(fd, i, 1);
        }
    }

private:
    // Every folder down to depth 3 has children, some go on to depth 6:
    // leaves lie 3 to 6 deep, about 213 folders under each top folder.
    std::uint64_t nb_enfants(int profondeur) {
        switch (profondeur) {
        case 1:
        case 2:
            return 4;
        case 3:
            return alea.entre(0, 6);
        case 4:
            return alea.entre(0, 4);
        case 5:
            return alea.entre(0, 1);
        default:
            return 0;
        }
    }

    void cree_dossier(int fd_parent, int indice, int profondeur) {
        const std::string nom =
            std::string(racines_dossier[alea.entre(0, racines_dossier.size() - 1)]) + " " +
            std::to_string(indice);
        if (mkdirat(fd_parent, nom.c_str(), 0755) != 0) {
            echec("mkdir", nom);
        }
        ++dossiers;
        const int fd = openat(fd_parent, nom.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            echec("open", nom);
        }
        cree_fichiers(fd, nom);
        const std::uint64_t enfants = nb_enfants(profondeur);
        for (std::uint64_t i = 0; i < enfants; ++i) {
            cree_dossier(fd, static_cast<int>(i), profondeur + 1);
        }
        close(fd);
    }

    const TExtension& extension_tiree() {
        static const int total = [] {
            int somme = 0;
            for (const TExtension& e : extensions) {
                somme += e.poids;
            }
            return somme;
        }();
        int tirage = static_cast<int>(alea.entre(0, total - 1));
        for (const TExtension& e : extensions) {
            if (tirage < e.poids) {
                return e;
            }
            tirage -= e.poids;
        }
        return extensions.back();
    }

    // Below 1 MB (Ko texts), MB (Mo), GB (Go) and beyond 4 GiB, where a
    // 32-bit size would wrap.
    std::uint64_t taille_tiree() {
        const std::uint64_t classe = alea.entre(0, 99);
        if (classe < 55) {
            return alea.entre(0, 1000 * kio - 1);
        }
        if (classe < 85) {
            return alea.entre(1000 * kio, 1000 * mio - 1);
        }
        if (classe < 97) {
            return alea.entre(1000 * mio, 4 * gio);
        }
        return alea.entre(4 * gio + 1, 64 * gio);
    }

    std::string nom_fichier(std::uint64_t indice) {
        const std::uint64_t genre = alea.entre(0, 99);
        if (indice == 0 && genre < 3) {
            return sans_video("VTS_01_1.VOB", true);
        }
        const std::string racine = racines_fichier[alea.entre(0, racines_fichier.size() - 1)];
        const std::string numero = std::to_string(indice);
        const TExtension& extension = extension_tiree();
        if (genre < 5) {
            return sans_video("." + racine + "_" + numero + extension.texte, extension.video);
        }
        return sans_video(racine + " " + numero + extension.texte, extension.video);
    }

    std::string sans_video(const std::string& nom, bool video) const {
        return video && !videos ? nom + ".part" : nom;
    }

    void cree_fichiers(int fd_dossier, const std::string& dossier) {
        const std::uint64_t nombre = alea.entre(0, 20);
        for (std::uint64_t i = 0; i < nombre; ++i) {
            const std::string nom = nom_fichier(i);
            const int fd =
                openat(fd_dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                echec("create", dossier + "/" + nom);
            }
            // Sparse: the size is set, no block is written.
            if (ftruncate(fd, static_cast<off_t>(taille_tiree())) != 0) {
                close(fd);
                echec("ftruncate", dossier + "/" + nom);
            }
            close(fd);
        }
    }

    TAleatoire alea{0x4B6F72566578ULL};
    int nb_dossiers_vise;
    bool videos;
    int dossiers = 0;
};

std::string texte_marque(int nb_dossiers, bool videos) {
    std::ostringstream texte;
    texte << "korvex bench tree, generator " << version_generateur << ", " << nb_dossiers
          << " folders" << (videos ? "" : ", no video") << "\n";
    return texte.str();
}

std::string lit_fichier(const std::string& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    std::ostringstream texte;
    texte << flux.rdbuf();
    return texte.str();
}

} // namespace

bool prepare_arbre(const std::string& racine, int nb_dossiers, bool videos) {
    const std::string marque = racine + ".marque";
    const std::string attendu = texte_marque(nb_dossiers, videos);
    std::error_code erreur;
    if (lit_fichier(marque) == attendu && std::filesystem::is_directory(racine, erreur)) {
        return false;
    }
    // The marker goes first and comes back last: a tree cut short by an
    // interrupted run is never taken for a whole one.
    std::filesystem::remove(marque, erreur);
    std::filesystem::remove_all(racine, erreur);
    if (erreur) {
        throw TErreurArbre{"cannot remove " + racine + ": " + erreur.message()};
    }
    if (mkdir(racine.c_str(), 0755) != 0) {
        echec("mkdir", racine);
    }
    const int fd = open(racine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        echec("open", racine);
    }
    try {
        TGenerateur(nb_dossiers, videos).remplit_racine(fd);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    std::ofstream(marque, std::ios::binary) << attendu;
    return true;
}
