// Drive letters through the changes of the mount table: each volume keeps
// its letter while it stays mounted, takes its former letter back when it
// is free, and otherwise the first free one.
#include "platform/chemins/lecteurs.h"

#include "platform/dossier_temporaire.h"
#include "platform/systeme/fichiers_texte.h"
#include "platform/systeme/requetes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TPaires = std::vector<std::pair<char, std::string>>;

TPaires en_paires(const std::vector<TLecteur>& lecteurs) {
    TPaires paires;
    for (const auto& l : lecteurs) {
        paires.emplace_back(l.lettre, l.point_montage);
    }
    return paires;
}

// A line of the mount table.
std::string montage(const std::string& source, const std::string& point) {
    return source + " " + point + " ext4 rw 0 0\n";
}

const std::string base = "proc /proc proc rw 0 0\n" + montage("/dev/sda1", "/");

struct TEtape {
    std::string table;                             // mount table (after the root and /proc)
    TPaires attendu;                               // drives after C:
    bool redemarre = false;                        // the program starts again first
    std::map<std::string, std::string> uuids = {}; // by-uuid links made first
};

struct TCas {
    const char* nom;
    std::vector<TEtape> etapes;
};

const std::string films = montage("/dev/sdb1", "/media/ana/Films");
const std::string cle = montage("/dev/sdc1", "/media/ana/CLE");
const std::string autre = montage("/dev/sdd1", "/media/ana/Autre");

std::vector<TCas> cas_lettres() {
    std::vector<TCas> cas = {
        {"plug: a volume mounted later takes the next free letter",
         {{films, {{'D', "/media/ana/Films"}}},
          {films + cle, {{'D', "/media/ana/Films"}, {'E', "/media/ana/CLE"}}}}},
        {"unplug: the other keeps its letter",
         {{films + cle, {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}}},
          {films, {{'E', "/media/ana/Films"}}},
          {"", {}}}},
        {"replug: the former letter comes back, at another mount point too",
         {{cle + films, {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}}},
          {films, {{'E', "/media/ana/Films"}}},
          {films + montage("/dev/sdc1", "/media/ana/CLE1"),
           {{'D', "/media/ana/CLE1"}, {'E', "/media/ana/Films"}}}}},
        // Without its UUID, the volume on its new device would be a new
        // volume, given a letter after Autre.
        {"replug: on another device, known by its UUID",
         {{films + cle,
           {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}},
           false,
           {{"1111-AAAA", "/dev/sdb1"}, {"2222-BBBB", "/dev/sdc1"}}},
          {cle, {{'D', "/media/ana/CLE"}}},
          {cle + autre + montage("/dev/sde1", "/media/ana/Films"),
           {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}, {'F', "/media/ana/Autre"}},
           false,
           {{"1111-AAAA", "/dev/sde1"}}}}},
        {"replug: its letter taken meanwhile, the first free one",
         {{films + cle, {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}}},
          {films, {{'E', "/media/ana/Films"}}},
          {films + autre, {{'D', "/media/ana/Autre"}, {'E', "/media/ana/Films"}}},
          {films + autre + cle,
           {{'D', "/media/ana/Autre"}, {'E', "/media/ana/Films"}, {'F', "/media/ana/CLE"}}}}},
        {"two volumes at once: in mount-point order",
         {{autre + cle, {{'D', "/media/ana/Autre"}, {'E', "/media/ana/CLE"}}}}},
        {"another volume on the same point: a new volume",
         {{films, {{'D', "/media/ana/Films"}}},
          {montage("/dev/sdf1", "/media/ana/Films"), {{'D', "/media/ana/Films"}}},
          {montage("/dev/sdf1", "/media/ana/Films") + films, {{'D', "/media/ana/Films"}}}}},
        {"restart: each volume seen before takes its letter back",
         {{films + cle, {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}}},
          {films, {{'E', "/media/ana/Films"}}, true},
          {films + autre + cle,
           {{'D', "/media/ana/CLE"}, {'E', "/media/ana/Films"}, {'F', "/media/ana/Autre"}},
           true},
          {autre + films, {{'E', "/media/ana/Films"}, {'F', "/media/ana/Autre"}}, true}}},
        {"restart: the volumes remembered first, then the new ones",
         {{films, {{'D', "/media/ana/Films"}}},
          {autre + films, {{'D', "/media/ana/Films"}, {'E', "/media/ana/Autre"}}, true}}},
    };

    // Z: exhausted: 24 volumes, the last without a letter until one is freed.
    std::string plein;
    TPaires lettres;
    for (int i = 0; i < 24; ++i) {
        const std::string point = "/mnt/v" + std::string(1, static_cast<char>('a' + i));
        plein += montage("/dev/v" + std::to_string(i), point);
        if (i < 23) {
            lettres.emplace_back(static_cast<char>('D' + i), point);
        }
    }
    std::string moins_g = plein;
    const std::string ligne_g = montage("/dev/v3", "/mnt/vd");
    moins_g.erase(moins_g.find(ligne_g), ligne_g.size());
    TPaires avec_x = lettres;
    avec_x[3] = {'G', "/mnt/vx"};
    // Unplugging the volume of G: gives G: to the one without a letter; the
    // volume plugged again then finds no letter free.
    cas.push_back({"Z: exhausted", {{plein, lettres}, {moins_g, avec_x}, {plein, avec_x}}});
    return cas;
}

const TLieuxVolumes lieux{racines_volumes()};

TEST(AttributionLecteurs, LettersFollowTheMountTable) {
    for (const TCas& c : cas_lettres()) {
        SCOPED_TRACE(c.nom);
        TDossierTemporaire tmp;
        tmp.dossier("by-uuid");
        const std::string memoire = tmp.windows("~korvex.lecteurs");
        auto attribution = std::make_unique<TAttributionLecteurs>(tmp.hote("by-uuid"));
        attribution->retient_dans(memoire);
        int numero = 0;
        for (const TEtape& e : c.etapes) {
            SCOPED_TRACE("step " + std::to_string(++numero));
            for (const auto& [nom, cible] : e.uuids) {
                unlink(tmp.hote("by-uuid/" + nom).c_str());
                ASSERT_EQ(symlink(cible.c_str(), tmp.hote("by-uuid/" + nom).c_str()), 0);
            }
            if (e.redemarre) {
                // The letters are stored as a processing run stores them.
                attribution->enregistre();
                attribution = std::make_unique<TAttributionLecteurs>(tmp.hote("by-uuid"));
                attribution->retient_dans(memoire);
            }
            TPaires attendu = {{'C', "/"}};
            attendu.insert(attendu.end(), e.attendu.begin(), e.attendu.end());
            EXPECT_EQ(en_paires(attribution->lecteurs(base + e.table, lieux)), attendu);
        }
    }
}

// The file beside ~korvex.rep: one line, the most recent letter first; a
// volume with a UUID is remembered by it (the link of udev's folder, written
// relative to it), another by its mount source.
TEST(AttributionLecteurs, RememberedByUuidElseBySource) {
    TDossierTemporaire tmp;
    tmp.dossier("disk");
    tmp.dossier("disk/by-uuid");
    ASSERT_EQ(symlink("../../sdb1", tmp.hote("disk/by-uuid/1111-AAAA").c_str()), 0);
    const std::string disque = montage(tmp.hote("sdb1"), "/media/ana/Films");
    TAttributionLecteurs attribution(tmp.hote("disk/by-uuid"));
    attribution.retient_dans(tmp.windows("~korvex.lecteurs"));
    attribution.lecteurs(base + disque, lieux);
    attribution.lecteurs(base + disque + montage("//nas/partage\\040vid", "/mnt/nas"), lieux);
    attribution.enregistre();
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("~korvex.lecteurs")),
              "E:SOURCE=//nas/partage\\040vid /mnt/nas D:UUID=1111-AAAA /media/ana/Films");

    // What the file holds that is no letter of a volume is passed over.
    tmp.fichier("autre", "D:UUID=1111-AAAA C:SOURCE=x  Q Z: [:x F:SOURCE=/dev/sdc1\r\n");
    TAttributionLecteurs relu(tmp.hote("disk/by-uuid"));
    relu.retient_dans(tmp.windows("autre"));
    EXPECT_EQ(en_paires(relu.lecteurs(base + cle + disque, lieux)),
              (TPaires{{'C', "/"}, {'D', "/media/ana/Films"}, {'F', "/media/ana/CLE"}}));
}

// Nothing is written until asked; a store that fails (the folder not made
// yet) is made at the next one; letters are given all the same.
TEST(AttributionLecteurs, StoredOnDemand) {
    TDossierTemporaire tmp;
    TAttributionLecteurs attribution(tmp.hote("by-uuid"));
    attribution.retient_dans(tmp.windows("absent/~korvex.lecteurs"));
    EXPECT_EQ(en_paires(attribution.lecteurs(base + films, lieux)),
              (TPaires{{'C', "/"}, {'D', "/media/ana/Films"}}));
    attribution.enregistre();
    tmp.dossier("absent");
    EXPECT_FALSE(fichier_existe(tmp.windows("absent/~korvex.lecteurs")));
    attribution.enregistre();
    EXPECT_EQ(lit_premiere_ligne(tmp.windows("absent/~korvex.lecteurs")),
              "D:SOURCE=/dev/sdb1 /media/ana/Films");

    // No volume ever seen: no file.
    TAttributionLecteurs vide(tmp.hote("by-uuid"));
    vide.retient_dans(tmp.windows("vide"));
    vide.lecteurs(base, lieux);
    vide.enregistre();
    EXPECT_FALSE(fichier_existe(tmp.windows("vide")));
}

} // namespace
