// The machine's drives read from a mount table, an fstab and a runtime
// folder that the test makes (never the machine's own): shares that come
// and go, a look at the drives while the letters' file is stored on a disk
// that does not answer, and what an interrupted store leaves behind.
#include "platform/chemins/lecteurs.h"
#include "platform/systeme/memoire_lettres.h"

#include "montage_lent.h"
#include "platform/dossier_temporaire.h"
#include "platform/enregistrement_interrompu.h"
#include "platform/lecteurs_machine_de_test.h"
#include "platform/systeme/fichiers_texte.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TTriples = std::vector<std::tuple<char, std::string, std::string>>;

TTriples en_triples(const std::vector<TLecteur>& lecteurs) {
    TTriples triples;
    for (const auto& l : lecteurs) {
        triples.emplace_back(l.lettre, l.point_montage, l.nom);
    }
    return triples;
}

// A GVFS share opened or closed while the window is open shows in the drive
// list the next time the list is read; a path on a drive needs no look
// into the shares' folder, but the table still says when the GVFS mount
// itself is gone.
TEST(LecteursMachine, SharesShowWhenTheDriveListIsRead) {
    TMachineDeTest machine;
    const std::string gvfs = machine.rt() + "/gvfs";
    const std::string films = gvfs + "/smb-share:server=192.168.1.10,share=films";
    const std::string musique = gvfs + "/smb-share:server=192.168.1.10,share=musique";
    fs::create_directories(films);
    const std::string montage_gvfs = ligne_mountinfo("gvfsd-fuse", gvfs, "fuse.gvfsd-fuse");
    machine.table(ligne_mountinfo("/dev/sdb1", "/srv/nas") + montage_gvfs +
                  ligne_mountinfo("ana@nas:/x", machine.tmp.hote("maison/nas"), "fuse.sshfs"));

    // In mount-point order: /srv, then the test's folders under /tmp.
    const TTriples avant = {{'C', "/", "/"},
                            {'D', "/srv/nas", "nas"},
                            {'E', machine.tmp.hote("maison/nas"), "nas"},
                            {'F', films, "films sur 192.168.1.10"}};
    EXPECT_EQ(en_triples(liste_lecteurs()), avant);
    EXPECT_EQ(chemin_hote("f:\\Vidéos"), films + "/Vidéos");

    fs::create_directories(musique);
    EXPECT_EQ(en_triples(lecteurs_connus()), avant);
    EXPECT_EQ(chemin_hote("G:\\"), std::nullopt);
    TTriples apres = avant;
    apres.emplace_back('G', musique, "musique sur 192.168.1.10");
    EXPECT_EQ(en_triples(liste_lecteurs()), apres);
    EXPECT_EQ(chemin_hote("G:\\"), musique);

    fs::remove(films);
    apres.erase(apres.begin() + 3);
    EXPECT_EQ(en_triples(liste_lecteurs()), apres);

    // The GVFS mount ends: its shares go at once.
    machine.table(ligne_mountinfo("/dev/sdb1", "/srv/nas"));
    EXPECT_EQ(en_triples(lecteurs_connus()), (TTriples{{'C', "/", "/"}, {'D', "/srv/nas", "nas"}}));

    // A runtime folder below the home folder: the shares are drives, the
    // mount that holds them is not.
    {
        const std::string maison = machine.tmp.hote("maison");
        fs::create_directories(maison + "/rt/gvfs/sftp:host=nas.local");
        fixe_sources_lecteurs({machine.tmp.hote("mountinfo"), machine.tmp.hote("fstab"),
                               machine.tmp.hote("by-uuid"), maison, maison + "/rt"});
        machine.table(ligne_mountinfo("gvfsd-fuse", maison + "/rt/gvfs", "fuse.gvfsd-fuse"));
        EXPECT_EQ(en_triples(liste_lecteurs()),
                  (TTriples{{'C', "/", "/"},
                            {'D', maison + "/rt/gvfs/sftp:host=nas.local", "nas.local"}}));
    }
}

// The window's thread resolves a path for every clipboard line on D: to Z:;
// a store of the letters' file held by its disk must not hold it.
TEST(LecteursMachine, LookupDoesNotWaitForAStoreHeldByItsDisk) {
    TMachineDeTest machine;
    machine.table(ligne_mountinfo("/dev/sdb1", "/mnt/films"));
    TDossierTemporaire source;
    source.fichier("~korvex.lecteurs", "D:SOURCE=/dev/sdz9 /mnt/autre\r\n");
    TMontageLent montage(source.hote());
    retient_lettres_dans(chemin_windows(montage.point() + "/~korvex.lecteurs"));
    ASSERT_EQ(chemin_hote("D:\\x"), "/mnt/films/x"); // a new letter to store

    montage.mode("bloque");
    struct TRelache {
        const TMontageLent& montage;
        ~TRelache() { montage.mode("normal"); }
    } relache{montage};
    auto enregistrement = std::async(std::launch::async, [] { enregistre_lettres(); });
    ASSERT_TRUE(montage.attendre_en_attente(1));
    auto recherche = std::async(std::launch::async, [] { return chemin_hote("D:\\x"); });
    const bool a_repondu =
        recherche.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    montage.mode("normal");
    EXPECT_TRUE(a_repondu) << "the lookup waited for the store";
    EXPECT_EQ(recherche.get(), "/mnt/films/x");
    enregistrement.get();
    retient_lettres_dans("");
}

// A store interrupted (the process killed between the creation of its
// temporary file and the rename) leaves that file; the next store removes
// it, and nothing a running store may be writing.
TEST(LecteursMachine, LeftoversOfAnInterruptedStoreGoAtTheNextStore) {
    TDossierTemporaire tmp;
    const std::string lecteurs = tmp.hote("~korvex.lecteurs");
    const std::vector<std::string> retires = {temporaire_d_un_processus_tue(lecteurs)};
    const std::vector<std::string> gardes = {temporaire_d_un_processus_tue(tmp.hote("~korvex.rep")),
                                             tmp.hote(".~korvex.lecteurs.4999999.0.tmp"),
                                             tmp.hote("~korvex.lecteurs.tmp")};
    tmp.fichier(".~korvex.lecteurs.4999999.0.tmp", "D:SOURCE=x");
    tmp.fichier("~korvex.lecteurs.tmp", "D:SOURCE=x");
    for (const auto& liste : {retires, gardes}) {
        for (const auto& nom : liste) {
            ASSERT_TRUE(fs::exists(nom)) << nom;
        }
    }
    const TEnregistrementEnCours en_cours(lecteurs);
    TAttributionLecteurs attribution(tmp.hote("by-uuid"));
    attribution.retient_dans(tmp.windows("~korvex.lecteurs"));
    attribution.lecteurs(ligne_mountinfo("/dev/sdb1", "/mnt/films"),
                         TLieuxVolumes{racines_volumes()});
    attribution.enregistre();
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("~korvex.lecteurs")), "D:SOURCE=/dev/sdb1 /mnt/films");
    for (const auto& nom : retires) {
        EXPECT_FALSE(fs::exists(nom)) << nom;
    }
    for (const auto& nom : gardes) {
        EXPECT_TRUE(fs::exists(nom)) << nom;
    }
    EXPECT_TRUE(fs::exists(en_cours.temporaire()));
}

} // namespace
