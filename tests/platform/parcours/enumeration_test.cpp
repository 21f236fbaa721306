/*
 * Tests TEnumeration, which lists the host folder behind a drive-letter path. It gives "." and
 * ".." first, except at a drive root, then names in byte order with ASCII letters upper-cased,
 * ties broken by the raw bytes. Attributes, size and identity come from what each entry leads to.
 * Entries that cannot be examined are given as empty files, entries gone since the folder was
 * opened are skipped, and a folder that cannot be opened gives nothing. identites_ancetres, the
 * identities of the folders above a folder, and chemin_hote, which maps a shown name back to its
 * host file, are tested alongside.
 */
#include "platform/parcours/enumeration.h"

#include "platform/chemins/chemins.h"
#include "platform/dossier_temporaire.h"
#include "platform/utilisateur_ordinaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three bytes the enumeration shows in a name where the host name has a backslash.
const std::string F05C = "\xEF\x81\x9C";

// Keeps the order suivante gives; a folder that cannot be opened yields an empty vector.
std::vector<TEntreeRepertoire> enumere(const std::string& dossier) {
    std::vector<TEntreeRepertoire> entrees;
    TEnumeration enumeration(dossier);
    TEntreeRepertoire entree;
    while (enumeration.suivante(entree)) {
        entrees.push_back(entree);
    }
    return entrees;
}

std::vector<std::string> noms(const std::vector<TEntreeRepertoire>& entrees) {
    std::vector<std::string> resultat;
    for (const auto& e : entrees) {
        resultat.push_back(e.nom);
    }
    return resultat;
}

// The entry of that name; fails the test when there is none.
TEntreeRepertoire entree_nommee(const std::vector<TEntreeRepertoire>& entrees,
                                const std::string& nom) {
    const auto trouve = std::find_if(entrees.begin(), entrees.end(),
                                     [&](const TEntreeRepertoire& e) { return e.nom == nom; });
    if (trouve == entrees.end()) {
        ADD_FAILURE() << "no entry named " << nom;
        // A default entry lets the caller's own checks still run and fail on it.
        return {};
    }
    return *trouve;
}

// stat follows links, so for a link this gives the identity of its target, as (st_dev, st_ino)
// widened to 64 bits.
TIdentite identite_hote(const std::string& hote) {
    struct stat st {};
    EXPECT_EQ(stat(hote.c_str(), &st), 0) << hote;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

class Enumeration : public ::testing::Test {
protected:
    TDossierTemporaire tmp;
};

TEST_F(Enumeration, OrderIsUpperCasedBytesThenRawBytes) {
    struct Cas {
        std::vector<std::string> crees;
        std::vector<std::string> ordre;
    };
    // Case 0 worked through: upper-cased, the names are B, A, A, _X, Z, .H; '.' (46) < 'A' (65) <
    // 'B' < 'Z' (90) < '_' (95), and the tie of A and a goes to 'A' (65) over 'a' (97). In case 2,
    // "10" comes before "9" because order is by bytes, not by number.
    const std::vector<Cas> cas = {
        {{"b", "A", "a", "_x", "Z", ".h"}, {".h", "A", "a", "b", "Z", "_x"}},
        {{"abc", "ABD", "Abc", "aBc", "ab"}, {"ab", "Abc", "aBc", "abc", "ABD"}},
        {{"10", "9", "1", "-", " x", "~"}, {" x", "-", "1", "10", "9", "~"}},
        // Bytes above 127 (UTF-8 or not) come after every ASCII byte and are
        // never upper-cased.
        {{"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "Zz", "{", "\xFF"},
         {"Zz", "{", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", "\xFF"}},
        {{"film.MKV", "film.mkv", "FILM.mkv", "film", "film.avi"},
         {"film", "film.avi", "FILM.mkv", "film.MKV", "film.mkv"}},
    };
    // Each case gets its own folder, so names from different cases never mix.
    for (std::size_t i = 0; i < cas.size(); ++i) {
        const std::string dossier = "cas" + std::to_string(i);
        tmp.dossier(dossier);
        for (const auto& nom : cas[i].crees) {
            tmp.fichier(dossier + "/" + nom);
        }
        auto attendu = cas[i].ordre;
        // The dots are expected ahead of the sorted names.
        attendu.insert(attendu.begin(), {".", ".."});
        EXPECT_EQ(noms(enumere(tmp.windows(dossier))), attendu) << "case " << i;
    }
}

TEST_F(Enumeration, DotsFirstWithFolderAttributes) {
    tmp.dossier("d");
    // A folder with no entries still gives both dots.
    const auto entrees = enumere(tmp.windows("d"));
    ASSERT_EQ(entrees.size(), 2u);
    EXPECT_EQ(entrees[0].nom, ".");
    EXPECT_EQ(entrees[1].nom, "..");
    for (const auto& e : entrees) {
        EXPECT_NE(e.attributs & attr_repertoire, 0u);
        EXPECT_EQ(e.taille, 0u);
    }
}

TEST_F(Enumeration, AttributesAndSizes) {
    tmp.fichier("video.mkv", std::string(1234, 'x'));
    tmp.fichier(".cache", "abc");
    tmp.fichier("vide");
    tmp.dossier("sous");
    tmp.dossier(".cachee");
    ASSERT_EQ(symlink("video.mkv", tmp.hote("lien_fichier").c_str()), 0);
    ASSERT_EQ(symlink("sous", tmp.hote("lien_dossier").c_str()), 0);

    // ".cache" comes before ".cachee" because a prefix sorts first; links are placed by their own
    // names.
    const auto entrees = enumere(tmp.windows());
    EXPECT_EQ(noms(entrees),
              (std::vector<std::string>{".", "..", ".cache", ".cachee", "lien_dossier",
                                        "lien_fichier", "sous", "vide", "video.mkv"}));
    struct Cas {
        std::string nom;
        std::uint32_t attributs;
        std::uint64_t taille;
    };
    const std::vector<Cas> cas = {
        {"video.mkv", attr_archive, 1234},
        {".cache", attr_archive | attr_cache, 3},
        {"vide", attr_archive, 0},
        {"sous", attr_repertoire, 0},
        {".cachee", attr_repertoire | attr_cache, 0},
        // Links stand for what they lead to.
        {"lien_fichier", attr_archive, 1234},
        {"lien_dossier", attr_repertoire, 0},
    };
    for (const auto& c : cas) {
        const auto e = entree_nommee(entrees, c.nom);
        EXPECT_EQ(e.attributs, c.attributs) << c.nom;
        EXPECT_EQ(e.taille, c.taille) << c.nom;
    }
    EXPECT_EQ(entree_nommee(entrees, "sous").identite, identite_hote(tmp.hote("sous")));
    // A link to a folder takes its target's identity.
    EXPECT_EQ(entree_nommee(entrees, "lien_dossier").identite, identite_hote(tmp.hote("sous")));
}

TEST_F(Enumeration, FolderTextFormsGiveTheSameEntries) {
    tmp.dossier("d");
    tmp.fichier("d/f");
    const auto attendu = noms(enumere(tmp.windows("d")));
    EXPECT_EQ(attendu, (std::vector<std::string>{".", "..", "f"}));
    // A trailing backslash and a lower-case drive letter name the same folder.
    EXPECT_EQ(noms(enumere(tmp.windows("d") + "\\")), attendu);
    std::string minuscule = tmp.windows("d");
    // This relies on the text from windows() starting with the drive letter.
    minuscule[0] = 'c';
    EXPECT_EQ(noms(enumere(minuscule)), attendu);
}

TEST(EnumerationRacine, DriveRootGivesNoDots) {
    // The root is reached with or without a backslash, and in either case; it must hold tmp as a
    // folder.
    for (const std::string racine : {"C:\\", "C:", "c:"}) {
        const auto entrees = enumere(racine);
        ASSERT_FALSE(entrees.empty()) << racine;
        for (const auto& e : entrees) {
            EXPECT_NE(e.nom, ".") << racine;
            EXPECT_NE(e.nom, "..") << racine;
        }
        EXPECT_EQ(entree_nommee(entrees, "tmp").attributs & attr_repertoire, attr_repertoire);
    }
}

TEST_F(Enumeration, SparseFileOver4GiBHasItsExactSize) {
    // (5 << 30) + 3 = 5,368,709,123 bytes, beyond 32 bits; ftruncate makes the file sparse, so it
    // takes no disk space.
    const std::uint64_t taille = (5ull << 30) + 3;
    const int fd = open(tmp.hote("gros.mkv").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(taille)), 0);
    close(fd);
    const auto e = entree_nommee(enumere(tmp.windows()), "gros.mkv");
    EXPECT_EQ(e.taille, taille);
    EXPECT_EQ(e.attributs, attr_archive);
}

TEST_F(Enumeration, EntriesThatCannotBeExaminedAreEmptyFiles) {
    // A dangling link, a link to itself, and two links leading to each other can none be followed;
    // each is still listed, as an archive of size zero.
    ASSERT_EQ(symlink("nulle-part", tmp.hote("casse").c_str()), 0);
    ASSERT_EQ(symlink("soi", tmp.hote("soi").c_str()), 0);
    ASSERT_EQ(symlink("b", tmp.hote("a").c_str()), 0);
    ASSERT_EQ(symlink("a", tmp.hote("b").c_str()), 0);
    const auto entrees = enumere(tmp.windows());
    EXPECT_EQ(noms(entrees), (std::vector<std::string>{".", "..", "a", "b", "casse", "soi"}));
    for (const std::string nom : {"casse", "soi", "a", "b"}) {
        const auto e = entree_nommee(entrees, nom);
        EXPECT_EQ(e.attributs, attr_archive) << nom;
        EXPECT_EQ(e.taille, 0u) << nom;
    }
}

TEST_F(Enumeration, EntryVanishedAfterOpeningIsNotGiven) {
    tmp.fichier("efface", "contenu");
    tmp.dossier("dossier_efface");
    tmp.fichier("renomme", "x");
    tmp.fichier("reste", "x");
    ASSERT_EQ(symlink("nulle-part", tmp.hote("casse").c_str()), 0);
    // The enumeration is made before the changes below, so the expected list shows that the
    // renamed file's new name zz is not given and the names removed since are skipped.
    TEnumeration enumeration(tmp.windows());
    std::filesystem::remove(tmp.hote("efface"));
    std::filesystem::remove(tmp.hote("dossier_efface"));
    std::filesystem::rename(tmp.hote("renomme"), tmp.hote("zz"));
    std::vector<TEntreeRepertoire> entrees;
    TEntreeRepertoire entree;
    while (enumeration.suivante(entree)) {
        entrees.push_back(entree);
    }
    // The broken link is still there: it is an empty file.
    EXPECT_EQ(noms(entrees), (std::vector<std::string>{".", "..", "casse", "reste"}));
    EXPECT_EQ(entree_nommee(entrees, "casse").attributs, attr_archive);
    EXPECT_EQ(entree_nommee(entrees, "casse").taille, 0u);
    // The untouched file keeps its one-byte size.
    EXPECT_EQ(entree_nommee(entrees, "reste").taille, 1u);
}

TEST_F(Enumeration, EntriesOfAFolderThatCannotBeSearchedAreEmptyFiles) {
    // Names can be read, entries cannot be examined.
    tmp.dossier("sans_x");
    tmp.fichier("sans_x/f", "contenu");
    tmp.dossier("sans_x/d");
    ASSERT_EQ(chmod(tmp.hote("sans_x").c_str(), 0644), 0);
    // Run as an ordinary user, since root is not held back by permission bits.
    en_utilisateur_ordinaire({tmp.hote()}, [&] {
        const auto entrees = enumere(tmp.windows("sans_x"));
        EXPECT_EQ(noms(entrees), (std::vector<std::string>{".", "..", "d", "f"}));
        for (const std::string nom : {"d", "f"}) {
            EXPECT_EQ(entree_nommee(entrees, nom).attributs, attr_archive) << nom;
            EXPECT_EQ(entree_nommee(entrees, nom).taille, 0u) << nom;
        }
    });
}

TEST_F(Enumeration, FolderThatCannotBeOpenedGivesNothing) {
    tmp.fichier("fichier", "x");
    // A missing folder, a file, an empty text and a text with no drive all give nothing.
    EXPECT_TRUE(enumere(tmp.windows("absent")).empty());
    EXPECT_TRUE(enumere(tmp.windows("fichier")).empty());
    EXPECT_TRUE(enumere("").empty());
    EXPECT_TRUE(enumere("sans lecteur").empty());
}

TEST_F(Enumeration, UnreadableFolderGivesNothing) {
    tmp.dossier("ferme");
    tmp.fichier("ferme/f");
    // Mode 0 refuses the listing; stat of the folder itself needs only search rights on its
    // parent, so the parent still shows it.
    ASSERT_EQ(chmod(tmp.hote("ferme").c_str(), 0), 0);
    en_utilisateur_ordinaire({tmp.hote()}, [&] {
        EXPECT_TRUE(enumere(tmp.windows("ferme")).empty());
        // It is still given as a folder of its parent.
        EXPECT_EQ(entree_nommee(enumere(tmp.windows()), "ferme").attributs, attr_repertoire);
    });
}

TEST_F(Enumeration, LinkToParentIsAFolderWithTheParentsIdentity) {
    tmp.dossier("haut");
    tmp.dossier("haut/bas");
    // Relative targets resolve from the folder holding the link, so boucle leads to haut and ici
    // to haut/bas.
    ASSERT_EQ(symlink("..", tmp.hote("haut/bas/boucle").c_str()), 0);
    ASSERT_EQ(symlink(".", tmp.hote("haut/bas/ici").c_str()), 0);

    const auto entrees = enumere(tmp.windows("haut/bas"));
    const auto boucle = entree_nommee(entrees, "boucle");
    EXPECT_EQ(boucle.attributs, attr_repertoire);
    EXPECT_EQ(boucle.identite, identite_hote(tmp.hote("haut")));
    EXPECT_EQ(entree_nommee(entrees, "ici").identite, identite_hote(tmp.hote("haut/bas")));

    // The walker sees both identities among the folders on its way down.
    const auto ancetres = identites_ancetres(tmp.windows("haut/bas"));
    ASSERT_FALSE(ancetres.empty());
    // The first identity is the folder's own.
    EXPECT_EQ(ancetres.front(), identite_hote(tmp.hote("haut/bas")));
    for (const auto& id : {boucle.identite, identite_hote(tmp.hote()), identite_hote("/")}) {
        EXPECT_NE(std::find(ancetres.begin(), ancetres.end(), id), ancetres.end());
    }
}

TEST_F(Enumeration, AncestorsOfAFolderReachedThroughALink) {
    tmp.dossier("vrai");
    tmp.dossier("vrai/dedans");
    tmp.dossier("vue");
    // The link resolves to vrai/dedans; the list must hold the host folders above that target
    // (vrai) as well as those named along the path (vue).
    ASSERT_EQ(symlink("../vrai/dedans", tmp.hote("vue/raccourci").c_str()), 0);
    const auto ancetres = identites_ancetres(tmp.windows("vue/raccourci"));
    ASSERT_FALSE(ancetres.empty());
    EXPECT_EQ(ancetres.front(), identite_hote(tmp.hote("vrai/dedans")));
    // Both the folders on the host above the target and those the path
    // names are on the way down.
    for (const std::string& hote :
         {tmp.hote("vrai"), tmp.hote("vue"), tmp.hote(), std::string("/")}) {
        EXPECT_NE(std::find(ancetres.begin(), ancetres.end(), identite_hote(hote)), ancetres.end())
            << hote;
    }
}

TEST_F(Enumeration, AncestorsOfWhatIsNoFolderAreNone) {
    tmp.fichier("f");
    EXPECT_TRUE(identites_ancetres(tmp.windows("f")).empty());
    EXPECT_TRUE(identites_ancetres(tmp.windows("absent")).empty());
    EXPECT_TRUE(identites_ancetres("").empty());
    // At the drive root the only ancestor is the host's "/".
    EXPECT_EQ(identites_ancetres("C:\\"), std::vector<TIdentite>{identite_hote("/")});
}

TEST_F(Enumeration, BackslashNameIsOneNameThatNeverEscapes) {
    const std::string nom_hote = "a\\..\\..\\etc";
    // Each backslash of the host name is shown as the three bytes, so the name stays one
    // component.
    const std::string nom_systeme = "a" + F05C + ".." + F05C + ".." + F05C + "etc";
    tmp.dossier("racine");
    tmp.dossier("racine/" + nom_hote);
    tmp.fichier("racine/" + nom_hote + "/dedans", "ici");
    tmp.fichier("racine/a\\b", "fichier");
    tmp.fichier("racine/a]");

    const auto entrees = enumere(tmp.windows("racine"));
    // Ordered by the names as shown: the stand-in sorts after every ASCII byte.
    EXPECT_EQ(noms(entrees),
              (std::vector<std::string>{".", "..", "a]", nom_systeme, "a" + F05C + "b"}));
    EXPECT_EQ(entree_nommee(entrees, nom_systeme).attributs, attr_repertoire);
    // 7 is the length of "fichier".
    EXPECT_EQ(entree_nommee(entrees, "a" + F05C + "b").taille, 7u);

    // The folder text the walker builds leads to that same folder, not /etc.
    const std::string sous = tmp.windows("racine") + "\\" + nom_systeme;
    // chemin_hote turns the bytes back into backslashes within one name, so the ".." parts never
    // climb.
    EXPECT_EQ(chemin_hote(sous), tmp.hote("racine/" + nom_hote));
    EXPECT_EQ(noms(enumere(sous)), (std::vector<std::string>{".", "..", "dedans"}));
    // 3 is the length of "ici".
    EXPECT_EQ(entree_nommee(enumere(sous), "dedans").taille, 3u);
}

// Host names that a backslash and its stand-ins would show alike: each is
// shown by a name of its own, in one order whatever the folder gives first,
// and leads back to its own file.
TEST_F(Enumeration, JumeauxDeLaBarreDistinctsEtOrdonnes) {
    // Where the host name itself holds either three-byte sequence, the shown name puts this one in
    // front of it, as the table below shows, so no two host names are shown alike.
    const std::string F05D = "\xEF\x81\x9D";
    struct Cas {
        std::string hote;
        std::string montre;
    };
    // In the expected order.
    const std::vector<Cas> cas = {
        {"A\\b", "A" + F05C + "b"},
        {"a\\b", "a" + F05C + "b"},
        {"a" + F05C + "b", "a" + F05D + F05C + "b"},
        {"a" + F05D + "b", "a" + F05D + F05D + "b"},
    };
    // Made in two orders, so that the folder's own order differs.
    for (const bool a_rebours : {false, true}) {
        const std::string dossier = a_rebours ? "rebours" : "endroit";
        tmp.dossier(dossier);
        for (std::size_t i = 0; i < cas.size(); ++i) {
            // Writing k + 1 bytes ties each file to its case, so the size check proves a shown
            // name reached its own host file.
            const std::size_t k = a_rebours ? cas.size() - 1 - i : i;
            tmp.fichier(dossier + "/" + cas[k].hote, std::string(k + 1, 'x'));
        }
        const auto entrees = enumere(tmp.windows(dossier));
        std::vector<std::string> attendus = {".", ".."};
        for (const Cas& c : cas) {
            attendus.push_back(c.montre);
        }
        EXPECT_EQ(noms(entrees), attendus) << dossier;
        for (std::size_t k = 0; k < cas.size(); ++k) {
            EXPECT_EQ(entree_nommee(entrees, cas[k].montre).taille, k + 1) << cas[k].hote;
            // Every shown name maps back to its exact host name, whatever the creation order.
            EXPECT_EQ(chemin_hote(tmp.windows(dossier) + "\\" + cas[k].montre),
                      tmp.hote(dossier + "/" + cas[k].hote));
        }
    }
}

TEST_F(Enumeration, ColonAndNonUtf8NamesGoThroughByteForByte) {
    // Names with a colon, and byte sequences that are not valid UTF-8, must pass through
    // unchanged.
    const std::vector<std::string> crees = {"x:y", "C:", "caf\xE9", "\xFF\xFE", "\xC3(", "ok"};
    for (const auto& nom : crees) {
        // Each file holds its own name, so its size is the name's length.
        tmp.fichier(nom, nom);
    }
    const auto entrees = enumere(tmp.windows());
    // "C:" sorts before "caf\xE9" because ':' (58) is below 'A' (65); the bytes above 127 come
    // last.
    EXPECT_EQ(noms(entrees), (std::vector<std::string>{".", "..", "C:", "caf\xE9", "ok", "x:y",
                                                       "\xC3(", "\xFF\xFE"}));
    for (const auto& nom : crees) {
        // Each name leads back to its own file.
        EXPECT_EQ(entree_nommee(entrees, nom).taille, nom.size()) << nom;
        EXPECT_EQ(chemin_hote(tmp.windows() + "\\" + nom), tmp.hote(nom));
    }
}

TEST_F(Enumeration, EnumerationsNestAsTheWalkerUsesThem) {
    tmp.dossier("a");
    tmp.dossier("a/b");
    tmp.fichier("a/b/f", "12");
    tmp.fichier("a/g", "1");
    // A nested enumeration of a/b runs while the outer one is open; the outer one must still go on
    // to g afterwards.
    TEnumeration haut(tmp.windows("a"));
    std::vector<std::string> vus;
    TEntreeRepertoire e;
    while (haut.suivante(e)) {
        vus.push_back(e.nom);
        if (e.nom == "b") {
            TEnumeration bas(tmp.windows("a/b"));
            TEntreeRepertoire f;
            while (bas.suivante(f)) {
                vus.push_back("b/" + f.nom);
            }
        }
    }
    EXPECT_EQ(vus, (std::vector<std::string>{".", "..", "b", "b/.", "b/..", "b/f", "g"}));
}

} // namespace
