// Drive letters of real volumes: file-system images mounted (loop devices)
// under a folder of the test's own, given to the rule as its root, so that
// no other test sees them. Every mount is undone at the end, failed or not.
#include "platform/chemins/lecteurs.h"

#include "platform/dossier_temporaire.h"
#include "platform/systeme/fichiers_texte.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string table_des_montages() {
    std::ifstream fichier("/proc/self/mountinfo", std::ios::binary);
    std::ostringstream contenu;
    contenu << fichier.rdbuf();
    return contenu.str();
}

bool execute(const std::string& commande) {
    return std::system((commande + " >/dev/null 2>&1").c_str()) == 0;
}

// A small ext4 image of the given UUID.
void cree_image(const std::string& image, const std::string& uuid) {
    if (!execute("truncate -s 8M '" + image + "'") ||
        !execute("mkfs.ext4 -q -F -U " + uuid + " '" + image + "'")) {
        throw std::runtime_error("cannot make " + image);
    }
}

// An image mounted on a loop device at `point` while it lives. Its device,
// found in the mount table, gets its UUID link in `dossier_uuid`, as udev
// makes it.
class TMontage {
public:
    TMontage(const std::string& image, const std::string& point_, const std::string& uuid,
             const std::string& dossier_uuid)
        : point(point_) {
        if (!execute("mkdir -p '" + point + "'") ||
            !execute("mount -o loop '" + image + "' '" + point + "'")) {
            throw std::runtime_error("cannot mount " + image);
        }
        // The table writes a space of the point as \040.
        std::string ecrit;
        for (char c : point) {
            ecrit += c == ' ' ? std::string("\\040") : std::string(1, c);
        }
        std::ifstream montages("/proc/self/mounts", std::ios::binary);
        std::ostringstream contenu;
        contenu << montages.rdbuf();
        std::istringstream lignes(contenu.str());
        std::string source, monte, reste;
        while (lignes >> source >> monte && std::getline(lignes, reste)) {
            if (monte == ecrit) {
                device = source;
            }
        }
        const std::string lien = dossier_uuid + "/" + uuid;
        unlink(lien.c_str());
        if (device.empty() || symlink(device.c_str(), lien.c_str()) != 0) {
            demonte();
            throw std::runtime_error("no device for " + point);
        }
    }
    ~TMontage() { demonte(); }
    TMontage(const TMontage&) = delete;
    TMontage& operator=(const TMontage&) = delete;

    std::string point;
    std::string device;

private:
    void demonte() const {
        // A mount still in use is taken off the tree all the same.
        if (umount2(point.c_str(), 0) != 0) {
            umount2(point.c_str(), MNT_DETACH);
        }
    }
};

// Any other mount (a bind mount, a device mounted again) while it lives.
class TMontageSimple {
public:
    TMontageSimple(const std::string& options, const std::string& source, const std::string& point_)
        : point(point_) {
        if (!execute("mkdir -p '" + point + "'") ||
            !execute("mount " + options + " '" + source + "' '" + point + "'")) {
            throw std::runtime_error("cannot mount " + source + " on " + point);
        }
    }
    ~TMontageSimple() {
        if (umount2(point.c_str(), 0) != 0) {
            umount2(point.c_str(), MNT_DETACH);
        }
    }
    TMontageSimple(const TMontageSimple&) = delete;
    TMontageSimple& operator=(const TMontageSimple&) = delete;

private:
    std::string point;
};

using TPaires = std::vector<std::pair<char, std::string>>;

TPaires lettres(TAttributionLecteurs& attribution, const TLieuxVolumes& lieux) {
    TPaires paires;
    for (const TLecteur& l : attribution.lecteurs(table_des_montages(), lieux)) {
        paires.emplace_back(l.lettre, l.point_montage);
    }
    return paires;
}

// Films is catalogued as D:, a stick plugged later whose mount point sorts
// first takes E:; Films unplugged and plugged again at another point is D:
// again; a new start remembers both, by the UUIDs of their file systems.
TEST(LecteursMontes, LettersOfRealVolumes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting needs the super-user";
    }
    TDossierTemporaire tmp;
    tmp.dossier("media");
    tmp.dossier("by-uuid");
    const std::string uuid_films = "0c1d2e3f-0000-4000-8000-000000000001";
    const std::string uuid_cle = "0c1d2e3f-0000-4000-8000-000000000002";
    cree_image(tmp.hote("films.img"), uuid_films);
    cree_image(tmp.hote("cle.img"), uuid_cle);
    const TLieuxVolumes lieux{{tmp.hote("media") + "/"}};
    const std::string memoire = tmp.windows("~korvex.lecteurs");
    const std::string films = tmp.hote("media/Films");
    const std::string cle = tmp.hote("media/CLE");

    TAttributionLecteurs attribution(tmp.hote("by-uuid"));
    attribution.retient_dans(memoire);
    auto montage_films =
        std::make_unique<TMontage>(tmp.hote("films.img"), films, uuid_films, tmp.hote("by-uuid"));
    EXPECT_EQ(lettres(attribution, lieux), (TPaires{{'C', "/"}, {'D', films}}));

    TMontage montage_cle(tmp.hote("cle.img"), cle, uuid_cle, tmp.hote("by-uuid"));
    EXPECT_EQ(lettres(attribution, lieux), (TPaires{{'C', "/"}, {'D', films}, {'E', cle}}));

    montage_films.reset();
    EXPECT_EQ(lettres(attribution, lieux), (TPaires{{'C', "/"}, {'E', cle}}));

    const std::string films2 = tmp.hote("media/Films 2");
    montage_films =
        std::make_unique<TMontage>(tmp.hote("films.img"), films2, uuid_films, tmp.hote("by-uuid"));
    EXPECT_EQ(lettres(attribution, lieux), (TPaires{{'C', "/"}, {'D', films2}, {'E', cle}}));

    attribution.enregistre();
    TAttributionLecteurs apres_redemarrage(tmp.hote("by-uuid"));
    apres_redemarrage.retient_dans(memoire);
    EXPECT_EQ(lettres(apres_redemarrage, lieux), (TPaires{{'C', "/"}, {'D', films2}, {'E', cle}}));
    EXPECT_EQ(lit_premiere_ligne(memoire), "D:UUID=" + uuid_films + " " + tmp.hote("media") +
                                               "/Films\\0402" + " E:UUID=" + uuid_cle + " " + cle);
}

// One file system at a, a folder of it bind-mounted at c, then mounted
// again at b: each mount keeps its letter through restarts, whatever the
// order of the mounts, and a remembered path on the bind mount's letter
// still names its file.
TEST(LecteursMontes, OneFileSystemMountedThriceKeepsItsLetters) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting needs the super-user";
    }
    TDossierTemporaire tmp;
    tmp.dossier("mnt");
    tmp.dossier("by-uuid");
    const std::string uuid = "0c1d2e3f-0000-4000-8000-000000000003";
    cree_image(tmp.hote("disque.img"), uuid);
    const TLieuxVolumes lieux{{tmp.hote("mnt") + "/"}};
    const std::string memoire = tmp.windows("~korvex.lecteurs");
    const std::string a = tmp.hote("mnt/a");
    const std::string b = tmp.hote("mnt/b");
    const std::string c = tmp.hote("mnt/c");
    const auto redemarre = [&] {
        auto attribution = std::make_unique<TAttributionLecteurs>(tmp.hote("by-uuid"));
        attribution->retient_dans(memoire);
        return attribution;
    };

    auto montage_a =
        std::make_unique<TMontage>(tmp.hote("disque.img"), a, uuid, tmp.hote("by-uuid"));
    const std::string appareil = montage_a->device;
    ASSERT_TRUE(execute("mkdir '" + a + "/sous'"));
    std::ofstream(a + "/sous/dans_sous.mkv") << "x";
    auto montage_c = std::make_unique<TMontageSimple>("--bind", a + "/sous", c);
    {
        auto attribution = redemarre();
        EXPECT_EQ(lettres(*attribution, lieux), (TPaires{{'C', "/"}, {'D', a}, {'E', c}}));
        attribution->enregistre();
    }
    auto montage_b = std::make_unique<TMontageSimple>("", appareil, b);
    {
        auto attribution = redemarre();
        EXPECT_EQ(lettres(*attribution, lieux),
                  (TPaires{{'C', "/"}, {'D', a}, {'E', c}, {'F', b}}));
        attribution->enregistre();
    }
    // Mounted again in another order: b, then c from b, then a.
    montage_c.reset();
    montage_a.reset();
    montage_c = std::make_unique<TMontageSimple>("--bind", b + "/sous", c);
    montage_a = std::make_unique<TMontage>(tmp.hote("disque.img"), a, uuid, tmp.hote("by-uuid"));
    auto attribution = redemarre();
    const std::vector<TLecteur> lecteurs = attribution->lecteurs(table_des_montages(), lieux);
    TPaires paires;
    for (const TLecteur& l : lecteurs) {
        paires.emplace_back(l.lettre, l.point_montage);
    }
    EXPECT_EQ(paires, (TPaires{{'C', "/"}, {'D', a}, {'E', c}, {'F', b}}));
    const auto fichier = resout_parmi("E:\\dans_sous.mkv", lecteurs);
    ASSERT_TRUE(fichier);
    EXPECT_TRUE(std::filesystem::exists(fichier->hote));
}

} // namespace
