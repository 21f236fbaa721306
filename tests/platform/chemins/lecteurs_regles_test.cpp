// Which mounts and shares are drives, what the drive list calls them, and
// how volumes that share a key keep their letters apart across restarts:
// tables of mount tables, fstab texts and runtime folders made by the test.
#include "platform/chemins/lecteurs.h"

#include "platform/dossier_temporaire.h"
#include "platform/systeme/fichiers_texte.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A line of /proc/self/mountinfo.
std::string info(const std::string& source, const std::string& point,
                 const std::string& racine = "/", const std::string& genre = "ext4") {
    // The counter is static, so each line made in the process gets its own first field (101, then
    // 102 and so on) and no two lines of a table share a mount id.
    static int numero = 100;
    ++numero;
    // For info("/dev/loop0", "/mnt/c", "/sous") this gives "101 1 7:0 /sous /mnt/c rw,relatime
    // shared:1 - ext4 /dev/loop0 rw": the root and point come before the " - " separator, and the
    // type and source come after it.
    return std::to_string(numero) + " 1 7:0 " + racine + " " + point + " rw,relatime shared:1 - " +
           genre + " " + source + " rw\n";
}

// A line of /proc/self/mounts.
std::string ligne(const std::string& source, const std::string& point,
                  const std::string& genre = "ext4") {
    // This format has no root field, so a volume read from such a line cannot carry a root of its
    // own.
    return source + " " + point + " " + genre + " rw 0 0\n";
}

// The points keep the order in which the volumes came back, so each expectation checks the order
// as well as the set.
std::vector<std::string> points(const std::vector<TVolume>& volumes) {
    std::vector<std::string> resultat;
    for (const TVolume& v : volumes) {
        resultat.push_back(v.point);
    }
    return resultat;
}

TEST(Volumes, WhichMountsAreDrives) {
    // Every case appends its own lines to these, so none of these mounts may ever show up as a
    // drive: system folders, pseudo and squashfs file systems, container layers and the portal.
    const std::string systeme =
        info("/dev/sda1", "/") + info("/dev/sda2", "/boot") +
        info("/dev/sda3", "/boot/efi", "/", "vfat") + info("/dev/sda4", "/home") +
        info("/dev/sda5", "/var") + info("/dev/sda6", "/usr") +
        info("tmpfs", "/tmp", "/", "tmpfs") + info("tmpfs", "/run", "/", "tmpfs") +
        info("proc", "/proc", "/", "proc") + info("/dev/loop9", "/snap/core/123", "/", "squashfs") +
        info("overlay", "/var/lib/docker/overlay2/ab/merged", "/", "overlay") +
        info("portal", "/run/user/1000/doc", "/", "fuse.portal");
    // table is appended after systeme; fstab is the text given as the fstab; attendu lists the
    // expected points in the order they are returned.
    struct TCas {
        const char* nom;
        std::string table;
        std::string fstab;
        std::vector<std::string> attendu;
    };
    const std::string personnel = "/home/ana";
    // Each expected list is sorted by point whatever the table order. /mntx/y and /srvx are left
    // out, so a prefix such as /mnt must end at a path separator. Under fstab, the commented line,
    // x-gvfs-showx, /var and /usr points and "/" all give nothing. The fstab point
    // "/films\040vid/" still matches the mount "/films vid" despite its trailing slash.
    const std::vector<TCas> cas = {
        {"the system's own mounts are none", systeme, "", {}},
        {"below /media, /run/media, /mnt and /srv, not the folders themselves",
         info("tmpfs", "/mnt", "/", "tmpfs") + info("tmpfs", "/srv", "/", "tmpfs") +
             info("/dev/sdb1", "/srv/nas") + info("/dev/sdc1", "/media/ana/CLE") +
             info("/dev/sdd1", "/run/media/ana/Films") + info("/dev/sde1", "/mnt/sauvegarde") +
             info("/dev/sdf1", "/mntx/y") + info("/dev/sdg1", "/srvx"),
         "",
         {"/media/ana/CLE", "/mnt/sauvegarde", "/run/media/ana/Films", "/srv/nas"}},
        {"below the home folder, not the home folder itself nor another's",
         info("ana@nas:/films", "/home/ana/nas", "/", "fuse.sshfs") +
             info("/dev/sdb1", "/home/ana") + info("/dev/sdc1", "/home/bob/x") +
             info("/dev/sdd1", "/home/anabis/x"),
         "",
         {"/home/ana/nas"}},
        {"a hidden folder on the way: a container's layers, a cache",
         info("overlay", "/home/ana/.local/share/containers/storage/overlay/x/merged", "/",
              "overlay") +
             info("/dev/sdb1", "/mnt/.cache/x") + info("/dev/sdc1", "/media/ana/.Trash"),
         "",
         {}},
        {"pseudo file systems",
         info("proc", "/mnt/proc", "/", "proc") + info("sysfs", "/media/sys", "/", "sysfs") +
             info("cgroup2", "/home/ana/cg", "/", "cgroup2"),
         "",
         {}},
        {"fstab lines with x-gvfs-show, outside the system's folders",
         info("/dev/sdb1", "/data") + info("/dev/sdc1", "/data2") +
             info("/dev/sdd1", "/var/films") + info("/dev/sde1", "/films\\040vid") +
             info("/dev/sdf1", "/usr/local/x") + info("/dev/sdg1", "/comment"),
         "# /dev/sdg1 /comment ext4 x-gvfs-show 0 2\n"
         "UUID=1 /data ext4 defaults,x-gvfs-show 0 2\n"
         "UUID=2\t/data2\text4\tdefaults,x-gvfs-showx 0 2\n"
         "UUID=3 /var/films ext4 x-gvfs-show 0 2\n"
         "UUID=4 /films\\040vid/ ext4 nofail,x-gvfs-show,x-gvfs-name=Films 0 2\n"
         "UUID=5 /usr/local/x ext4 x-gvfs-show 0 2\n"
         "UUID=6 / ext4 x-gvfs-show 0 1\n",
         {"/data", "/films vid"}},
        {"a later mount on a point hides the earlier one; both table formats",
         ligne("/dev/sdb1", "/mnt/x") + info("/dev/sdc1", "/mnt/x", "/sub") +
             ligne("/dev/sdd1", "/mnt/a\\040b") + ligne("/dev/sdd1", "/mnt/a\\040b"),
         "",
         {"/mnt/a b", "/mnt/x"}},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        // TLieuxVolumes is built fresh for each case from the volume roots, the home folder and
        // that case's fstab text.
        const TLieuxVolumes lieux{racines_volumes(), personnel, c.fstab};
        // SCOPED_TRACE above names the failing case, since all cases share this one assertion.
        EXPECT_EQ(points(volumes_des_montages(systeme + c.table, lieux)), c.attendu);
    }

    // A home folder that lies in a system folder (/var/home/ana) still has
    // its mounts.
    const TLieuxVolumes maison_dans_var{racines_volumes(), "/var/home/ana"};
    // /var holds system mounts, but the home folder /var/home/ana is still searched; bob's folder
    // beside it is not.
    EXPECT_EQ(points(volumes_des_montages(
                  systeme + info("ana@nas:/x", "/var/home/ana/nas", "/", "fuse.sshfs") +
                      info("/dev/sdb1", "/var/home/bob/x"),
                  maison_dans_var)),
              (std::vector<std::string>{"/var/home/ana/nas"}));

    // The root of a bind mount or subvolume is kept, decoded.
    const auto volumes = volumes_des_montages(info("/dev/sdc1", "/mnt/x", "/a\\040b"),
                                              TLieuxVolumes{racines_volumes()});
    // ASSERT rather than EXPECT, so that volumes[0] is never read from an empty vector.
    ASSERT_EQ(volumes.size(), 1u);
    // The root field "/a\040b" comes back with its escape decoded to a space, while the source
    // stays as written.
    EXPECT_EQ(volumes[0].racine, "/a b");
    EXPECT_EQ(volumes[0].source, "/dev/sdc1");
}

// The folders of GVFS and kio-fuse are read only when the table has them as
// mounts, in the runtime folder given; each share folder is one drive.
TEST(Partages, GvfsAndKioFuseFoldersAreShares) {
    // tmp.hote gives paths on the host side; the runtime folder rt is made inside this temporary
    // folder.
    TDossierTemporaire tmp;
    const std::string rt = tmp.hote("run");
    namespace fs = std::filesystem;
    // Besides the share folders, the layout holds a hidden folder and a plain file under gvfs, a
    // kio-fuse folder that is not in the mount table, and a fuse.x mount; none of them should give
    // a share.
    fs::create_directories(rt + "/gvfs/smb-share:server=192.168.1.10,share=films");
    fs::create_directories(rt + "/gvfs/smb-share:server=192.168.1.10,share=films2");
    fs::create_directories(rt + "/gvfs/sftp:host=nas.local,user=ana");
    fs::create_directories(rt + "/gvfs/.cache");
    tmp.fichier("run/gvfs/fichier");
    fs::create_directories(rt + "/kio-fuse-AbC123/smb/nas/musique");
    fs::create_directories(rt + "/kio-fuse-AbC123/sftp/ana@nas/home");
    fs::create_directories(rt + "/kio-fuse-Zz/smb/pas/monte");
    fs::create_directories(rt + "/autre/x");

    // The portal and rt/autre are fuse mounts under rt too, but only the gvfsd-fuse and kio-fuse
    // mounts are expected as share folders.
    const std::string table =
        info("/dev/sda1", "/") + info("gvfsd-fuse", rt + "/gvfs", "/", "fuse.gvfsd-fuse") +
        info("kio-fuse", rt + "/kio-fuse-AbC123", "/", "fuse.kio-fuse") +
        info("portal", rt + "/doc", "/", "fuse.portal") + info("x", rt + "/autre", "/", "fuse.x");
    const std::vector<std::string> dossiers = dossiers_des_partages(table, rt);
    EXPECT_EQ(dossiers, (std::vector<std::string>{rt + "/gvfs", rt + "/kio-fuse-AbC123"}));
    // A runtime folder of another user's, or none: no share.
    EXPECT_TRUE(dossiers_des_partages(table, tmp.hote("autre")).empty());
    EXPECT_TRUE(dossiers_des_partages(table, "").empty());

    // Under gvfs each direct subfolder is a share; under kio-fuse it is the path three levels down
    // (protocol, host, folder). Both lists come back sorted.
    const std::vector<TVolume> partages = partages_montes(dossiers);
    EXPECT_EQ(points(partages), (std::vector<std::string>{
                                    rt + "/gvfs/sftp:host=nas.local,user=ana",
                                    rt + "/gvfs/smb-share:server=192.168.1.10,share=films",
                                    rt + "/gvfs/smb-share:server=192.168.1.10,share=films2",
                                    rt + "/kio-fuse-AbC123/sftp/ana@nas/home",
                                    rt + "/kio-fuse-AbC123/smb/nas/musique",
                                }));
    std::vector<std::string> noms;
    std::vector<std::string> cles;
    for (const TVolume& p : partages) {
        noms.push_back(nom_volume(p));
        // The key drops the mount folder, so a GVFS key is the share folder's name and a kio-fuse
        // key is the path below kio-fuse-AbC123.
        cles.push_back(cle_volume(p, tmp.hote("by-uuid")));
    }
    // smb gives "share sur server", sftp gives the host alone, and kio-fuse gives "last folder sur
    // host", for example "musique sur nas".
    EXPECT_EQ(noms, (std::vector<std::string>{"nas.local", "films sur 192.168.1.10",
                                              "films2 sur 192.168.1.10", "home sur ana@nas",
                                              "musique sur nas"}));
    // kio-fuse's own folder changes each time it starts: not in the key.
    EXPECT_EQ(cles, (std::vector<std::string>{"GVFS=sftp:host=nas.local,user=ana",
                                              "GVFS=smb-share:server=192.168.1.10,share=films",
                                              "GVFS=smb-share:server=192.168.1.10,share=films2",
                                              "KIO=sftp/ana@nas/home", "KIO=smb/nas/musique"}));
}

TEST(Partages, NamesOfGvfsShares) {
    // Percent escapes are decoded; nfs and dav take the last part of their prefix, dropping a
    // trailing slash ("%2Fremote.php%2Fwebdav%2F" gives "webdav"); a name with no recognised type
    // is returned as it stands.
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"smb-share:server=192.168.1.10,share=films", "films sur 192.168.1.10"},
        {"smb-share:domain=MAISON,server=nas,share=mes%20films,user=ana", "mes films sur nas"},
        {"smb-server:server=nas", "nas"},
        {"sftp:host=nas.local,port=2222,user=ana", "nas.local"},
        {"nfs:host=nas,prefix=%2Fexport%2Fvideos", "videos sur nas"},
        {"dav:host=cloud.example,ssl=true,prefix=%2Fremote.php%2Fwebdav%2F",
         "webdav sur cloud.example"},
        {"ftp:host=ftp.example", "ftp.example"},
        {"afp-volume:host=mac,volume=Films", "Films sur mac"},
        {"mtp:host=Android_123", "Android_123"},
        {"nom sans genre", "nom sans genre"},
        {"x:clef=valeur", "x:clef=valeur"},
    };
    for (const auto& [dossier, nom] : cas) {
        EXPECT_EQ(nom_volume({"/run/user/1000/gvfs/" + dossier, "gvfs", "/", "GVFS=" + dossier}),
                  nom)
            << dossier;
    }
    // An ordinary mount is named after the last part of its point, spaces kept; the root mount "/"
    // keeps "/" as its name.
    EXPECT_EQ(nom_volume({"/media/ana/CLE USB", "/dev/sdb1"}), "CLE USB");
    EXPECT_EQ(nom_volume({"/", "/dev/sda1"}), "/");
}

using TPaires = std::vector<std::pair<char, std::string>>;

// C: is dropped, so each expectation lists only the letters from D: on.
TPaires en_paires(const std::vector<TLecteur>& lecteurs) {
    TPaires paires;
    for (const auto& l : lecteurs) {
        if (l.lettre != 'C') {
            paires.emplace_back(l.lettre, l.point_montage);
        }
    }
    return paires;
}

// Volumes that share a key (a bind mount, btrfs subvolumes, one device
// mounted twice, tmpfs) each keep their own letter across restarts: each
// letter is remembered with its key, its mount point and its root.
TEST(AttributionLecteurs, VolumesOfOneKeyKeepTheirLettersAcrossRestarts) {
    // One start of the program: the table it reads and the letters it should give.
    struct TEtape {
        std::string table;
        TPaires attendu;
    };
    struct TCas {
        const char* nom;
        // A case with no earlier file starts with no memory of letters.
        std::string memoire_ancienne; // a file of the earlier format, or nothing
        std::vector<TEtape> demarrages;
    };
    // a, b and c_sous share the source /dev/loop0; c_sous differs by its root /sous. The btrfs
    // subvolumes share /dev/sdb1 and differ only by root.
    const std::string a = info("/dev/loop0", "/mnt/a");
    const std::string b = info("/dev/loop0", "/mnt/b");
    const std::string c_sous = info("/dev/loop0", "/mnt/c", "/sous");
    const std::string t1 = info("tmpfs", "/mnt/t1", "/", "tmpfs");
    const std::string t2 = info("tmpfs", "/mnt/t2", "/", "tmpfs");
    const std::string u = info("tmpfs", "/mnt/u", "/", "tmpfs");
    const std::string films = info("/dev/sdb1", "/mnt/films", "/@films", "btrfs");
    const std::string photos = info("/dev/sdb1", "/mnt/photos", "/@photos", "btrfs");
    // In the first case, start three lists the mounts in reverse order yet the letters stay put,
    // so the table order does not decide them. In the second case, b replaces a at a new point
    // with the same root "/" and takes a's D. In the earlier-format case, E for /dev/loop0 goes to
    // /mnt/a, which sorts before /mnt/c. /mnt/c then takes D, which is free because /dev/sdc1 is
    // not mounted.
    const std::vector<TCas> cas = {
        {"a, the bind mount c, then b of the same source",
         "",
         {{a + c_sous, {{'D', "/mnt/a"}, {'E', "/mnt/c"}}},
          {a + c_sous + b, {{'D', "/mnt/a"}, {'E', "/mnt/c"}, {'F', "/mnt/b"}}},
          {b + c_sous + a, {{'D', "/mnt/a"}, {'E', "/mnt/c"}, {'F', "/mnt/b"}}}}},
        {"the same file system at another point, same root: its letter",
         "",
         {{a + c_sous, {{'D', "/mnt/a"}, {'E', "/mnt/c"}}},
          {c_sous + b, {{'D', "/mnt/b"}, {'E', "/mnt/c"}}}}},
        {"subvolumes swapped between their points follow their roots",
         "",
         {{films + photos, {{'D', "/mnt/films"}, {'E', "/mnt/photos"}}},
          {info("/dev/sdb1", "/mnt/films", "/@photos", "btrfs") +
               info("/dev/sdb1", "/mnt/photos", "/@films", "btrfs"),
           {{'D', "/mnt/photos"}, {'E', "/mnt/films"}}}}},
        {"tmpfs: at its point again, its letter; elsewhere another file system",
         "",
         {{a + t1 + t2, {{'D', "/mnt/a"}, {'E', "/mnt/t1"}, {'F', "/mnt/t2"}}},
          {t2, {{'F', "/mnt/t2"}}},
          {u + t2, {{'D', "/mnt/u"}, {'F', "/mnt/t2"}}}}},
        {"a file of the earlier format: one letter per key, to the first point",
         "E:SOURCE=/dev/loop0 D:SOURCE=/dev/sdc1",
         {{c_sous + a, {{'D', "/mnt/c"}, {'E', "/mnt/a"}}},
          {a + c_sous, {{'D', "/mnt/c"}, {'E', "/mnt/a"}}}}},
        {"a file of the earlier format does not give a tmpfs another's letter",
         "F:SOURCE=tmpfs",
         {{t1 + a, {{'D', "/mnt/a"}, {'E', "/mnt/t1"}}}}},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case has its own folder, so the memory file of one case never reaches the next.
        TDossierTemporaire tmp;
        const std::string memoire = tmp.windows("~korvex.lecteurs");
        // The earlier-format file is written only when the case has one, ending with "\r\n".
        if (!c.memoire_ancienne.empty()) {
            tmp.fichier("~korvex.lecteurs", c.memoire_ancienne + "\r\n");
        }
        int numero = 0;
        for (const TEtape& e : c.demarrages) {
            SCOPED_TRACE("start " + std::to_string(++numero));
            // A new object for each start stands for a restart. It reads only what the previous
            // start stored with enregistre below.
            TAttributionLecteurs attribution(tmp.hote("by-uuid"));
            // retient_dans comes before lecteurs, so the remembered letters are known when letters
            // are given.
            attribution.retient_dans(memoire);
            EXPECT_EQ(en_paires(attribution.lecteurs(e.table, TLieuxVolumes{racines_volumes()})),
                      e.attendu);
            attribution.enregistre();
        }
    }
}

// The file: each letter with its key, its mount point and its root when not
// "/", escaped as the mount table escapes them; read back whole.
TEST(AttributionLecteurs, FileHoldsKeyPointAndRoot) {
    TDossierTemporaire tmp;
    const std::string memoire = tmp.windows("~korvex.lecteurs");
    TAttributionLecteurs attribution(tmp.hote("by-uuid"));
    attribution.retient_dans(memoire);
    // The point holds an escaped space ("\040") and the root an escaped backslash ("\134").
    attribution.lecteurs(info("/dev/loop0", "/mnt/a\\040b") +
                             info("/dev/loop0", "/mnt/c", "/x\\134y"),
                         TLieuxVolumes{racines_volumes()});
    attribution.enregistre();
    // E, given last, comes first. Neither entry carries a root of "/", and both entries keep the
    // escapes exactly as in the table.
    EXPECT_EQ(lit_premiere_ligne(memoire),
              "E:SOURCE=/dev/loop0 /mnt/c /x\\134y D:SOURCE=/dev/loop0 /mnt/a\\040b");

    // Stray words and paths without a letter before them are passed over.
    tmp.fichier("autre", "/mnt/x B:x /mnt/y E:SOURCE=/dev/loop0 /mnt/c /x\\134y /z "
                         "D:SOURCE=/dev/loop0 /mnt/a\\040b\r\n");
    TAttributionLecteurs relu(tmp.hote("by-uuid"));
    relu.retient_dans(tmp.windows("autre"));
    // texte_memoire gives back only the two whole entries, in the order the file holds them.
    EXPECT_EQ(relu.texte_memoire(),
              "E:SOURCE=/dev/loop0 /mnt/c /x\\134y D:SOURCE=/dev/loop0 /mnt/a\\040b");
}

} // namespace
