/*
 * Tests the in-memory copy of a folder walk. A TEnregistrement adds a folder's entries one by one,
 * and the folder is kept only once termine is called. A lecture then gives them back in the same
 * order through suivante. Folders are keyed by their exact path text and an identity, and a folder
 * already kept is never replaced. A byte limit given to the constructor leaves out any folder that
 * would go past it, and so does an entry whose attributes or name the compact form cannot hold.
 */
#include "platform/parcours/copie_parcours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields go in the order the aggregate takes them; the identity defaults to a value-initialised
// one and lien to false.
TEntreeRepertoire entree(const std::string& nom, std::uint32_t attributs, std::uint64_t taille,
                         TIdentite identite = {}, bool lien = false) {
    return TEntreeRepertoire{nom, attributs, taille, identite, lien};
}

// A folder's entries as an enumeration gives them: "." and "..", folders
// with their identity, one reached through a link, files of every size class, a name holding the
// stand-in of a backslash, an empty name and a long one.
std::vector<TEntreeRepertoire> entrees_exemple() {
    // Sizes cover 0, 1, 5,000,000,000 (over 32 bits) and 18,446,744,073,709,551,615 (the largest
    // uint64), so any narrowing of sizes would lose one; names run from empty to 704 bytes (700
    // plus ".avi").
    return {
        entree(".", attr_repertoire | attr_cache, 0),
        entree("..", attr_repertoire | attr_cache, 0),
        entree(".cache", attr_repertoire | attr_cache, 0, {7, 42}),
        entree("Films", attr_repertoire, 0, {7, 43}),
        entree("lien", attr_repertoire, 0, {7, 43}, true),
        entree("a\xEF\x81\x9C"
               "b.mkv",
               attr_archive, 5'000'000'000ULL),
        entree("", attr_archive, 0),
        entree(std::string(700, 'n') + ".avi", attr_archive, 1),
        entree("z.vob", attr_archive, 18'446'744'073'709'551'615ULL),
    };
}

// Reads back the folder kept under an empty identity; a folder not kept fails the test and gives
// no entries.
std::vector<TEntreeRepertoire> relit(const TCopieParcours& copie, const std::string& dossier) {
    std::vector<TEntreeRepertoire> lues;
    auto lecture = copie.lecture(dossier, {});
    if (!lecture) {
        ADD_FAILURE() << dossier << " is not kept";
        return lues;
    }
    // Starts from values unlike any recorded entry, so a field that suivante leaves unwritten
    // shows up in the comparison.
    TEntreeRepertoire lue{"reste", 99, 99, {9, 9}, true};
    while (lecture->suivante(lue)) {
        lues.push_back(lue);
    }
    return lues;
}

// With jusquau_bout false, termine is never called, and the recording ends at scope exit as an
// unfinished folder.
void enregistre(TCopieParcours& copie, const std::string& dossier,
                const std::vector<TEntreeRepertoire>& entrees, bool jusquau_bout = true) {
    TCopieParcours::TEnregistrement enregistrement(copie, dossier, {});
    for (const TEntreeRepertoire& e : entrees) {
        enregistrement.ajoute(e);
    }
    if (jusquau_bout) {
        enregistrement.termine();
    }
}

// The sizes must match first: ASSERT_EQ returns from the helper, so the loop never indexes past
// either vector.
void attend_egales(const std::vector<TEntreeRepertoire>& lues,
                   const std::vector<TEntreeRepertoire>& attendues) {
    ASSERT_EQ(lues.size(), attendues.size());
    for (std::size_t i = 0; i < lues.size(); ++i) {
        EXPECT_EQ(lues[i].nom, attendues[i].nom) << i;
        EXPECT_EQ(lues[i].attributs, attendues[i].attributs) << i;
        EXPECT_EQ(lues[i].taille, attendues[i].taille) << i;
        EXPECT_EQ(lues[i].identite, attendues[i].identite) << i;
        EXPECT_EQ(lues[i].lien, attendues[i].lien) << i;
    }
}

TEST(CopieParcours, RendLesEntreesDUnDossierDansLOrdreEtAlIdentique) {
    TCopieParcours copie;
    enregistre(copie, "C:\\tmp\\videos", entrees_exemple());
    enregistre(copie, "C:\\tmp\\videos\\Films", {entree("x.mkv", attr_archive, 3)});
    enregistre(copie, "C:\\tmp\\vide", {});

    attend_egales(relit(copie, "C:\\tmp\\videos"), entrees_exemple());
    attend_egales(relit(copie, "C:\\tmp\\videos\\Films"), {entree("x.mkv", attr_archive, 3)});
    EXPECT_TRUE(relit(copie, "C:\\tmp\\vide").empty());
    // The key is the path text exactly as the walker names the folder.
    EXPECT_FALSE(copie.lecture("C:\\tmp\\VIDEOS", {}));
    EXPECT_FALSE(copie.lecture("C:\\tmp\\videos\\", {}));
    EXPECT_FALSE(copie.lecture("C:\\tmp", {}));
    // The empty folder counts too: three termine calls give three kept folders.
    EXPECT_EQ(copie.dossiers(), 3u);

    // Each reading starts from the first entry.
    auto lecture = copie.lecture("C:\\tmp\\videos\\Films", {});
    TEntreeRepertoire lue;
    // Once the single entry is given, suivante keeps returning false.
    ASSERT_TRUE(lecture->suivante(lue));
    EXPECT_FALSE(lecture->suivante(lue));
    EXPECT_FALSE(lecture->suivante(lue));
    // A new lecture starts again at the first entry, whatever an earlier lecture has consumed.
    attend_egales(relit(copie, "C:\\tmp\\videos\\Films"), {entree("x.mkv", attr_archive, 3)});
}

// Two folders of one text (a folder replaced meanwhile) are two folders:
// each gives its own entries, and a folder of another identity none.
TEST(CopieParcours, CleeParLeTexteEtLIdentite) {
    TCopieParcours copie;
    const std::string texte = "C:\\tmp\\a\xEF\x81\x9C"
                              "b";
    struct Cas {
        TIdentite identite;
        std::string nom;
    };
    // Each identity differs from another in one member only, so both members are shown to be part
    // of the key.
    const std::vector<Cas> cas = {
        {{7, 43}, "premier.mkv"}, {{7, 44}, "second.mkv"}, {{8, 43}, "troisieme.mkv"}};
    for (const Cas& c : cas) {
        TCopieParcours::TEnregistrement enregistrement(copie, texte, c.identite);
        enregistrement.ajoute(entree(c.nom, attr_archive, 1));
        enregistrement.termine();
    }
    EXPECT_EQ(copie.dossiers(), 3u);
    for (const Cas& c : cas) {
        auto lecture = copie.lecture(texte, c.identite);
        ASSERT_TRUE(lecture) << c.nom;
        TEntreeRepertoire lue;
        ASSERT_TRUE(lecture->suivante(lue));
        EXPECT_EQ(lue.nom, c.nom);
        EXPECT_FALSE(lecture->suivante(lue));
    }
    // Same text, but an identity never recorded, the empty one included, finds nothing.
    EXPECT_FALSE(copie.lecture(texte, {7, 45}));
    EXPECT_FALSE(copie.lecture(texte, {}));
}

TEST(CopieParcours, DossierPasLuJusquAuBoutNonGarde) {
    TCopieParcours copie;
    enregistre(copie, "C:\\tmp\\coupe", entrees_exemple(), false);
    EXPECT_FALSE(copie.lecture("C:\\tmp\\coupe", {}));
    // octets counts only kept folders, so a folder dropped before termine costs nothing.
    EXPECT_EQ(copie.octets(), 0u);
    EXPECT_EQ(copie.dossiers(), 0u);
}

TEST(CopieParcours, DossierDejaGardeResteCommeIlEtait) {
    TCopieParcours copie;
    enregistre(copie, "C:\\a", {entree("premier", attr_archive, 1)});
    const std::size_t octets = copie.octets();
    enregistre(copie, "C:\\a", {entree("second", attr_archive, 2)});
    attend_egales(relit(copie, "C:\\a"), {entree("premier", attr_archive, 1)});
    // The second recording under the same key is dropped and adds no bytes.
    EXPECT_EQ(copie.octets(), octets);
}

TEST(CopieParcours, BorneRespecteeEtDossiersEnTropLusDuDisque) {
    // Enough for the small folders, not for one of 10,000 entries.
    const std::size_t borne = 4096;
    TCopieParcours copie(borne);
    enregistre(copie, "C:\\petit1", {entree("a.mkv", attr_archive, 1)});
    std::vector<TEntreeRepertoire> grand;
    for (int i = 0; i < 10000; ++i) {
        grand.push_back(entree("fichier" + std::to_string(i) + ".mkv", attr_archive, 1));
    }
    {
        TCopieParcours::TEnregistrement enregistrement(copie, "C:\\grand", {});
        for (const TEntreeRepertoire& e : grand) {
            enregistrement.ajoute(e);
            // Checked after every ajoute, so the limit must hold while a folder is being recorded,
            // not only once termine runs.
            EXPECT_LE(copie.octets(), borne);
        }
        enregistrement.termine();
    }
    // A small folder recorded after the dropped big one still fits: dropping it gave its bytes
    // back.
    enregistre(copie, "C:\\petit2", {entree("b.mkv", attr_archive, 2)});
    EXPECT_TRUE(copie.lecture("C:\\petit1", {}));
    EXPECT_FALSE(copie.lecture("C:\\grand", {}));
    EXPECT_TRUE(copie.lecture("C:\\petit2", {}));
    EXPECT_LE(copie.octets(), borne);

    // A limit of zero keeps no folder at all.
    TCopieParcours rien(0);
    enregistre(rien, "C:\\petit1", {entree("a.mkv", attr_archive, 1)});
    EXPECT_FALSE(rien.lecture("C:\\petit1", {}));
    EXPECT_EQ(rien.octets(), 0u);
}

TEST(CopieParcours, CeQueLaFormeCompacteNeTientPasNEstPasGarde) {
    TCopieParcours copie;
    // Attribute value 256 and a 70,000-byte name are cases the test requires the compact form to
    // refuse, and either one keeps its whole folder out.
    enregistre(copie, "C:\\attributs", {entree("a", 256, 0)});
    enregistre(copie, "C:\\nom", {entree(std::string(70000, 'x'), attr_archive, 0)});
    EXPECT_FALSE(copie.lecture("C:\\attributs", {}));
    EXPECT_FALSE(copie.lecture("C:\\nom", {}));
    EXPECT_EQ(copie.octets(), 0u);
}

} // namespace
