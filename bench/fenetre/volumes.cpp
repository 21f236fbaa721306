/*
 * Builds, mounts and takes down loop-device images formatted NTFS, exFAT or ext4, and runs the
 * external tools through execute. TVolumeBoucle's constructor resolves the real folder and clears
 * what was left mounted or attached there. It then reuses the sparse image, or makes it anew when
 * its marker differs, and attaches a loop device. It formats and fills the image only when it was
 * made anew, then mounts it. refroidit unmounts, drops the kernel caches and mounts again; demonte
 * unmounts and detaches every loop device on the image. monte_sur, reading /proc/self/mountinfo,
 * confirms each mount and unmount.
 */
#include "bench/fenetre/volumes.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Large enough for the folders and names of a tree of a few hundred
// thousand entries; the image file is sparse, so it takes only what the
// file system writes.
constexpr const char* taille_image = "1G";

// The image's formatting and mounting commands, the device last.
std::vector<std::string> commande_formatage(TSorteVolume sorte) {
    switch (sorte) {
    case TSorteVolume::ntfs:
        return {"mkntfs", "-Q", "-F", "-q", "-L", "korvex"};
    case TSorteVolume::exfat:
        return {"mkfs.exfat", "-L", "korvex"};
    case TSorteVolume::ext4:
        return {"mkfs.ext4", "-q", "-F", "-L", "korvex"};
    }
    return {};
}

// The device, then the mount point, follow.
std::vector<std::string> commande_montage(TSorteVolume sorte) {
    switch (sorte) {
    case TSorteVolume::ntfs:
        return {"ntfs-3g"};
    case TSorteVolume::exfat:
        return {"mount.exfat-fuse"};
    case TSorteVolume::ext4:
        return {"mount", "-t", "ext4"};
    }
    return {};
}

bool programme_present(const std::string& nom) {
    // Searches PATH followed by /usr/sbin and /sbin, the same folders execute adds, so a tool
    // found here is one that execute can run; with PATH unset, only those two folders are
    // searched.
    std::string chemins = std::getenv("PATH") ? std::getenv("PATH") : "";
    chemins += ":/usr/sbin:/sbin";
    std::istringstream flux(chemins);
    std::string dossier;
    while (std::getline(flux, dossier, ':'))
        if (!dossier.empty() && access((dossier + "/" + nom).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

std::string execute(const std::vector<std::string>& arguments, int& statut) {
    std::string commande = "PATH=\"$PATH:/usr/sbin:/sbin\"";
    for (const std::string& argument : arguments) {
        // Each argument is single-quoted, and each quote inside it is written as '\'' (close,
        // escaped quote, reopen), so the shell passes it unchanged: it's becomes 'it'\''s'.
        commande += " '";
        for (char c : argument)
            commande += c == '\'' ? std::string("'\\''") : std::string(1, c);
        commande += "'";
    }
    // Standard error goes to a file named by the process id. It is read only when the status shows
    // a failure, and removed in every case.
    const std::string erreurs = "/tmp/korvex-bench-volume-" + std::to_string(getpid()) + ".err";
    commande += " 2>'" + erreurs + "'";
    std::string sortie;
    // Stays -1 when popen fails or the command ends without a normal exit, for example by a
    // signal.
    statut = -1;
    if (FILE* flux = popen(commande.c_str(), "r")) {
        char tampon[4096];
        std::size_t lus = 0;
        // Reads until end of file, so output of any length is kept whole before pclose waits for
        // the child.
        while ((lus = std::fread(tampon, 1, sizeof tampon, flux)) > 0)
            sortie.append(tampon, lus);
        const int fin = pclose(flux);
        statut = WIFEXITED(fin) ? WEXITSTATUS(fin) : -1;
    }
    if (statut != 0) {
        std::ifstream texte(erreurs);
        std::string ligne;
        while (std::getline(texte, ligne))
            std::fprintf(stderr, "  %s: %s\n", arguments.front().c_str(), ligne.c_str());
    }
    std::remove(erreurs.c_str());
    return sortie;
}

namespace {

// For steps whose failure must stop the caller; the message carries the tool name and its status.
void execute_ou_echoue(const std::vector<std::string>& arguments) {
    int statut = 0;
    execute(arguments, statut);
    if (statut != 0)
        throw std::runtime_error(arguments.front() + " failed (status " + std::to_string(statut) +
                                 ")");
}

// Detaches every loop device backed by `image`.
void detache_boucles(const std::string& image) {
    int statut = 0;
    // losetup -j prints one line per device backed by the image, starting "device:"; the text
    // before the first colon is taken, so "/dev/loop3: ..." gives /dev/loop3.
    std::istringstream lignes(execute({"losetup", "-j", image}, statut));
    std::string ligne;
    while (std::getline(lignes, ligne)) {
        const std::string peripherique = ligne.substr(0, ligne.find(':'));
        if (!peripherique.empty())
            execute({"losetup", "-d", peripherique}, statut);
    }
}

} // namespace

bool monte_sur(const std::string& point) {
    std::ifstream table("/proc/self/mountinfo");
    std::string ligne;
    while (std::getline(table, ligne)) {
        std::istringstream champs(ligne);
        std::string id, parent, numeros, racine, chemin;
        // Only the fifth field, the mount point, is compared, and exactly, so a path with a
        // trailing slash or through a link never matches.
        champs >> id >> parent >> numeros >> racine >> chemin;
        if (chemin == point)
            return true;
    }
    return false;
}

const char* nom_volume(TSorteVolume sorte) {
    switch (sorte) {
    case TSorteVolume::ntfs:
        return "ntfs";
    case TSorteVolume::exfat:
        return "exfat";
    case TSorteVolume::ext4:
        return "ext4";
    }
    return "";
}

std::string volume_indisponible(TSorteVolume sorte) {
    if (geteuid() != 0)
        return "mounting a loop image needs root";
    // losetup's package is named separately below; this names the package of the formatter and the
    // mount helper.
    const char* paquet = sorte == TSorteVolume::ntfs    ? "ntfs-3g"
                         : sorte == TSorteVolume::exfat ? "exfatprogs and exfat-fuse"
                                                        : "e2fsprogs";
    // Checks the formatter, the mount helper and losetup, in that order, and reports the first one
    // missing.
    for (const std::string& programme : {commande_formatage(sorte).front(),
                                         commande_montage(sorte).front(), std::string("losetup")})
        if (!programme_present(programme))
            return programme + " is missing (Debian package " +
                   (programme == "losetup" ? std::string("mount") : paquet) + ")";
    return "";
}

void vide_caches() {
    // Dirty pages are written first, because drop_caches frees only clean pages.
    sync();
    std::ofstream caches("/proc/sys/vm/drop_caches");
    caches << "3\n";
    // Flushed before the check, so a refused write shows in the stream's state rather than being
    // lost at destruction.
    caches.flush();
    if (!caches)
        throw std::runtime_error("cannot write /proc/sys/vm/drop_caches");
}

TVolumeBoucle::TVolumeBoucle(TSorteVolume sorte, const std::string& dossier,
                             const std::string& arbre, const std::string& marque)
    : sorte_(sorte) {
    // The mount table names the folder by its real path: a build folder
    // reached through a link would never be seen mounted.
    std::filesystem::create_directories(dossier + "/" + nom_volume(sorte));
    // Resolved only after create_directories, because canonical needs the folder to exist.
    const std::string reel = std::filesystem::canonical(dossier).string();
    image_ = reel + "/" + nom_volume(sorte) + ".img";
    point_ = reel + "/" + nom_volume(sorte);
    demonte();
    try {
        const std::string fichier_marque = image_ + ".marque";
        std::string lue;
        std::getline(std::ifstream(fichier_marque), lue);
        // The image is made anew when the marker's first line is not marque or when the image is
        // gone.
        const bool a_faire = lue != marque || !std::filesystem::exists(image_);
        if (a_faire) {
            // The marker goes first and is written back only after filling, so a build cut short
            // leaves no marker and is made anew on the next run.
            std::filesystem::remove(fichier_marque);
            std::filesystem::remove(image_);
            // truncate makes a sparse file of taille_image, which takes disk space only as the
            // file system writes.
            execute_ou_echoue({"truncate", "-s", taille_image, image_});
        }
        int statut = 0;
        // -f takes the first free loop device and --show prints its name; the trailing newline is
        // trimmed before use.
        peripherique_ = execute({"losetup", "-f", "--show", image_}, statut);
        while (!peripherique_.empty() && peripherique_.back() == '\n')
            peripherique_.pop_back();
        if (statut != 0 || peripherique_.empty())
            throw std::runtime_error("no loop device for " + image_);
        if (a_faire) {
            std::vector<std::string> formatage = commande_formatage(sorte_);
            formatage.push_back(peripherique_);
            execute_ou_echoue(formatage);
            monte();
            remplit(arbre);
            std::ofstream(fichier_marque) << marque << "\n";
        } else {
            monte();
        }
    } catch (...) {
        demonte();
        throw;
    }
}

TVolumeBoucle::~TVolumeBoucle() {
    demonte();
}

void TVolumeBoucle::monte() {
    std::vector<std::string> commande = commande_montage(sorte_);
    commande.push_back(peripherique_);
    commande.push_back(point_);
    // The daemon of the former mount may still hold the device for a moment
    // after its unmount.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Retries every 100 ms for up to 20 s; success needs both a zero status and the point in the
    // mount table.
    for (;;) {
        int statut = 0;
        execute(commande, statut);
        if (statut == 0 && monte_sur(point_))
            return;
        if (std::chrono::steady_clock::now() > limite)
            throw std::runtime_error("cannot mount " + image_ + " on " + point_);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TVolumeBoucle::demonte() {
    for (int essai = 0; essai < 3 && monte_sur(point_); ++essai)
        if (umount2(point_.c_str(), 0) != 0 && errno == EBUSY)
            umount2(point_.c_str(), MNT_DETACH);
    // Runs even when nothing was mounted, so devices attached by an earlier run that never mounted
    // are freed too.
    detache_boucles(image_);
}

void TVolumeBoucle::refroidit() {
    // Throws instead of falling back to a lazy detach, so the caches are never dropped while the
    // old mount still lives.
    if (umount2(point_.c_str(), 0) != 0)
        throw std::runtime_error("cannot unmount " + point_ + ": " + std::strerror(errno));
    vide_caches();
    monte();
}

void TVolumeBoucle::remplit(const std::string& arbre) {
    namespace fs = std::filesystem;
    // The recursive iterator visits a folder before its contents, so the non-recursive
    // create_directory finds its parent. Every entry that is not a folder becomes an empty file at
    // the same relative path.
    for (const fs::directory_entry& entree : fs::recursive_directory_iterator(arbre)) {
        const fs::path cible = point_ / fs::relative(entree.path(), arbre);
        std::error_code erreur;
        if (entree.is_directory(erreur))
            fs::create_directory(cible, erreur);
        else
            std::ofstream{cible};
    }
    // Syncs so the image holds the tree before the constructor writes the marker.
    sync();
}
