#pragma once
// The drives users plug in, for the window benchmark: a loop image holding a
// copy of a tree, formatted NTFS (ntfs-3g), exFAT (exfat-fuse) or ext4 (the
// kernel's), mounted under the benchmark's own folder, and remounted with the
// kernel's caches dropped before each timed walk, so that every walk reads
// the drive cold.
#include <string>
#include <vector>

enum class TSorteVolume { ntfs, exfat, ext4 };

// "ntfs", "exfat", "ext4".
const char* nom_volume(TSorteVolume sorte);

// Why a volume cannot be had here (a tool missing, not root), or empty.
std::string volume_indisponible(TSorteVolume sorte);

// Runs a command (PATH, then /usr/sbin and /sbin) and gives its standard
// output; its exit status in `statut` (-1 when it could not run). What it
// says on its error stream shows only when it fails.
std::string execute(const std::vector<std::string>& arguments, int& statut);

// Whether something is mounted on `point` (no trailing slash).
bool monte_sur(const std::string& point);

// Writes every dirty page and drops the page cache, dentries and inodes
// (/proc/sys/vm/drop_caches); throws std::runtime_error when it cannot.
void vide_caches();

class TVolumeBoucle {
public:
    // Makes sure the image `dossier`/`nom`.img holds the folders and names of
    // `arbre` (its files empty: exFAT has no sparse files), making it anew
    // when its marker does not name `marque`; then mounts it on
    // `dossier`/`nom` through a loop device. What a former run left mounted
    // or attached there is taken down first. Throws std::runtime_error.
    TVolumeBoucle(TSorteVolume sorte, const std::string& dossier, const std::string& arbre,
                  const std::string& marque);
    // Unmounts and detaches the loop device, whatever happened before.
    ~TVolumeBoucle();
    TVolumeBoucle(const TVolumeBoucle&) = delete;
    TVolumeBoucle& operator=(const TVolumeBoucle&) = delete;

    // The mount point (no trailing slash).
    const std::string& point() const { return point_; }
    // Unmounts, drops the caches and mounts again: the next walk reads the
    // drive cold, its file-system daemon started afresh.
    void refroidit();

private:
    void monte();
    void demonte();
    void remplit(const std::string& arbre);

    TSorteVolume sorte_;
    std::string image_;
    std::string point_;
    std::string peripherique_; // the loop device, "/dev/loopN"
};
