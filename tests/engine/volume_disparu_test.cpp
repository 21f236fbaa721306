// A volume that goes away while a walk is on it (a share whose server dies,
// a drive unmounted) leaves its mount point showing the empty folder under
// it: the walk then meets folders that no longer exist, not errors of the
// volume. The run still says that folders could not be read; a folder
// deleted or moved while its volume stays mounted is no failure.
#include "arbre.h"
#include "colonnes.h"
#include "poste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* serveur_sftp = "/usr/lib/openssh/sftp-server";

bool execute(const std::string& commande) {
    return std::system((commande + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether a mount sits on `point` (a path without spaces).
bool monte_sur(const std::string& point) {
    std::ifstream table("/proc/self/mountinfo");
    std::string ligne;
    while (std::getline(table, ligne)) {
        std::istringstream champs(ligne);
        std::string id, parent, numeros, racine, monte;
        if (champs >> id >> parent >> numeros >> racine >> monte && monte == point) {
            return true;
        }
    }
    return false;
}

// Waits until no mount sits on `point`; false after a long while.
bool attend_demonte(const std::string& point) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (monte_sur(point)) {
        if (std::chrono::steady_clock::now() > limite) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// A volume mounted on `point` for a test, which retire() takes away; any
// mount left is taken off the tree at the end.
class TVolume {
public:
    explicit TVolume(std::string point_) : point(std::move(point_)) {}
    virtual ~TVolume() {
        if (monte_sur(point)) {
            umount2(point.c_str(), MNT_DETACH);
        }
    }
    TVolume(const TVolume&) = delete;
    TVolume& operator=(const TVolume&) = delete;
    virtual void retire() = 0;
    const std::string point;
};

// An sshfs share of `source`, its server a local sftp-server that records
// its process id, as a NAS reached through ssh. retire() kills the server:
// sshfs loses its link, ends and takes its mount away.
class TPartageSshfs : public TVolume {
public:
    TPartageSshfs(const std::string& source, const std::string& point_,
                  const std::string& dossier_serveur)
        : TVolume(point_), fichier_pid(dossier_serveur + "/serveur.pid") {
        const std::string serveur = dossier_serveur + "/serveur.sh";
        std::ofstream(serveur) << "#!/bin/sh\necho $$ > '" << fichier_pid << "'\nexec "
                               << serveur_sftp << "\n";
        fs::permissions(serveur, fs::perms::owner_all);
        fs::create_directories(point);
        if (!execute("sshfs -o ssh_command='" + serveur + "' korvex:'" + source + "' '" + point +
                     "'") ||
            !monte_sur(point)) {
            throw std::runtime_error("cannot mount " + source + " through sshfs");
        }
    }
    void retire() override {
        std::ifstream fichier(fichier_pid);
        pid_t pid = 0;
        fichier >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_TRUE(attend_demonte(point)) << "sshfs did not end with its server";
    }

private:
    std::string fichier_pid;
};

// An ext4 image mounted on a loop device; retire() unmounts it lazily, as a
// desktop does with a drive still in use.
class TDisqueExt4 : public TVolume {
public:
    TDisqueExt4(const std::string& image, const std::string& point_) : TVolume(point_) {
        fs::create_directories(point);
        if (!execute("truncate -s 16M '" + image + "'") ||
            !execute("mkfs.ext4 -q -F '" + image + "'") ||
            !execute("mount -o loop '" + image + "' '" + point + "'")) {
            throw std::runtime_error("cannot mount " + image);
        }
    }
    void retire() override {
        ASSERT_EQ(umount2(point.c_str(), MNT_DETACH), 0);
        ASSERT_TRUE(attend_demonte(point));
    }
};

void fichier(const fs::path& chemin) {
    fs::create_directories(chemin.parent_path());
    std::ofstream{chemin};
}

// The tree of every case: the walk lists a/1.mkv, then meets b and c.
void plante_arbre(const fs::path& racine) {
    fichier(racine / "videos/a/1.mkv");
    fichier(racine / "videos/b/2.mkv");
    fichier(racine / "videos/c/3.mkv");
}

// Walks the folder of `poste` read ahead `avance` wide (0: folder by folder), running
// `pendant` once, between two entries, as soon as the first line is listed;
// the run's message.
std::string marche(std::size_t avance, const std::function<void()>& pendant, TPosteMoteur& poste) {
    poste.reglages.limite = false;
    poste.moteur.fixe_lecture_avance(avance);
    bool fait = false;
    poste.sorties.pendant_evenements = [&] {
        if (!fait && !poste.sorties.memo1.empty()) {
            fait = true;
            pendant();
        }
    };
    poste.moteur.SpeedButton1Click();
    EXPECT_TRUE(fait);
    EXPECT_TRUE(lecteurs_au_repos());
    EXPECT_EQ(poste.sorties.memo1.size() >= 1 ? noms_listes(poste.sorties.memo1)[0] : "", "1.mkv");
    return poste.sorties.messages.size() == 1 ? poste.sorties.messages[0] : std::string();
}

std::string pourquoi_pas_de_montage() {
    if (geteuid() != 0) {
        return "mounting needs the super-user";
    }
    return "";
}

// The share's server dies while the walk is in its first folder: the rest
// of the share is not listed, and the message says a folder was not read.
TEST(VolumeDisparu, PartageDontLeServeurMeurt) {
    if (const std::string raison = pourquoi_pas_de_montage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    if (!execute("command -v sshfs")) {
        GTEST_SKIP() << "sshfs is missing (Debian package sshfs)";
    }
    if (access(serveur_sftp, X_OK) != 0) {
        GTEST_SKIP() << serveur_sftp << " is missing (Debian package openssh-sftp-server)";
    }
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        TArbre arbre{"partage-perdu"};
        plante_arbre(arbre.racine / "source");
        TPartageSshfs partage((arbre.racine / "source").string(), (arbre.racine / "nas").string(),
                              arbre.racine.string());
        const std::string rep = arbre.windows("nas/videos");
        TPosteMoteur poste{rep};
        const std::string message = marche(
            avance, [&] { partage.retire(); }, poste);
        EXPECT_EQ(message, "   Les 1 résultats sont copiés dans le presse-papier\n\n"
                           "   1 dossier n'a pas pu être lu : " +
                               rep);
    }
}

// A share mounted inside the folder walked, or reached through a link, whose
// server dies before the walk reaches it: the folder the parent listed now
// opens as the empty mount point, another folder; it is named. A link is
// read only when the walk enters it, so that case does not depend on what
// was read ahead; a mount point itself is read ahead with its parent.
TEST(VolumeDisparu, PartageAtteintApresLaMortDuServeur) {
    if (const std::string raison = pourquoi_pas_de_montage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    if (!execute("command -v sshfs")) {
        GTEST_SKIP() << "sshfs is missing (Debian package sshfs)";
    }
    if (access(serveur_sftp, X_OK) != 0) {
        GTEST_SKIP() << serveur_sftp << " is missing (Debian package openssh-sftp-server)";
    }
    struct TCas {
        bool lien;
        std::size_t avance;
    };
    for (const TCas c : {TCas{false, 0}, TCas{true, 0}, TCas{true, 32}}) {
        SCOPED_TRACE(std::to_string(c.lien) + " " + std::to_string(c.avance));
        TArbre arbre{"partage-atteint"};
        fichier(arbre.racine / "source/videos/2.mkv");
        fichier(arbre.racine / "local/a/1.mkv");
        const fs::path point = arbre.racine / (c.lien ? "montage" : "local/nas");
        TPartageSshfs partage((arbre.racine / "source").string(), point.string(),
                              arbre.racine.string());
        if (c.lien) {
            fs::create_directory_symlink(point, arbre.racine / "local/nas");
        }
        const std::string rep = arbre.windows("local");
        TPosteMoteur poste{rep};
        const std::string message = marche(
            c.avance, [&] { partage.retire(); }, poste);
        EXPECT_EQ(message, "   Les 1 résultats sont copiés dans le presse-papier\n\n"
                           "   1 dossier n'a pas pu être lu : " +
                               rep + "\\nas");
    }
}

// A drive unmounted (lazily, still in use) while the walk is in its first
// folder: the same.
TEST(VolumeDisparu, DisqueDemonte) {
    if (const std::string raison = pourquoi_pas_de_montage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    if (!execute("command -v mkfs.ext4")) {
        GTEST_SKIP() << "mkfs.ext4 is missing (Debian package e2fsprogs)";
    }
    for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
        SCOPED_TRACE(avance);
        TArbre arbre{"disque-perdu"};
        TDisqueExt4 disque((arbre.racine / "image").string(), (arbre.racine / "cle").string());
        plante_arbre(arbre.racine / "cle");
        const std::string rep = arbre.windows("cle/videos");
        TPosteMoteur poste{rep};
        const std::string message = marche(
            avance, [&] { disque.retire(); }, poste);
        EXPECT_EQ(message, "   Les 1 résultats sont copiés dans le presse-papier\n\n"
                           "   1 dossier n'a pas pu être lu : " +
                               rep);
    }
}

// Folders deleted or moved while their volume stays mounted: what is gone
// is not listed, and the run is a plain success.
TEST(VolumeDisparu, DossierSupprimeSurUnVolumeMonteNEstPasUnEchec) {
    struct TCas {
        std::string nom;
        std::function<void(const fs::path&)> change;
        // Lines listed; 0 when it depends on what was read ahead.
        std::size_t lignes;
    };
    const TCas cas[] = {
        {"b supprime", [](const fs::path& r) { fs::remove_all(r / "videos/b"); }, 0},
        {"videos supprime", [](const fs::path& r) { fs::remove_all(r / "videos"); }, 1},
        {"videos renomme", [](const fs::path& r) { fs::rename(r / "videos", r / "ailleurs"); }, 1},
    };
    for (const TCas& c : cas) {
        for (const std::size_t avance : {std::size_t{0}, std::size_t{32}}) {
            SCOPED_TRACE(c.nom + " " + std::to_string(avance));
            TArbre arbre{"supprime"};
            plante_arbre(arbre.racine);
            const std::string rep = arbre.windows("videos");
            TPosteMoteur poste{rep};
            const std::string message = marche(
                avance, [&] { c.change(arbre.racine); }, poste);
            const std::size_t lignes = poste.sorties.memo1.size();
            if (c.lignes != 0) {
                EXPECT_EQ(lignes, c.lignes);
            } else {
                EXPECT_TRUE(lignes == 2 || lignes == 3) << lignes;
            }
            EXPECT_EQ(message, "   Les " + std::to_string(lignes) +
                                   " résultats sont copiés dans le presse-papier\n\n");
        }
    }
}

} // namespace
