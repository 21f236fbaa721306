// The paths of `korvex --catalogue`: a folder or the catalogue file given as
// a host path or as a Windows path text, among the drives the window shows.
#include "engine/chemins_console.h"

#include "platform/chemins/lecteurs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two volumes of the same name length, hxA mounted before hxB is seen: with
// nothing remembered hxA is D: and hxB E:, but the window remembers hxB as
// E: and hxA as F:.
const char* const montages = "30 1 7:0 / / rw shared:1 - ext4 /dev/vda rw\n"
                             "31 30 8:17 / /media/ana/hxA rw shared:2 - ext4 /dev/sdb1 rw\n"
                             "32 30 8:33 / /media/ana/hxB rw shared:3 - ext4 /dev/sdc1 rw\n";
const char* const lettres = "E:SOURCE=/dev/sdc1 /media/ana/hxB F:SOURCE=/dev/sdb1 /media/ana/hxA "
                            "G:SOURCE=/dev/sdd1 /media/ana/absent";

std::vector<TLecteur> lecteurs_de(const std::string& texte_lettres) {
    // No folder of UUIDs: each volume is known by its source.
    TAttributionLecteurs attribution{std::string()};
    attribution.retient_texte(std::string(), texte_lettres);
    return attribution.lecteurs(montages, TLieuxVolumes{{"/media/"}, "/home/ana"});
}

// The value, or "refusé : " and the message.
template <typename F> std::string resultat(F f) {
    try {
        return f();
    } catch (const TErreurUsage& erreur) {
        return std::string("refusé : ") + erreur.what();
    }
}

TEST(CheminsConsole, LesLettresSontCellesQueLaFenetreMontre) {
    const std::vector<TLecteur> lecteurs = lecteurs_de(lettres);
    struct TCas {
        const char* argument;
        const char* dossier; // the folder's Windows path text
        const char* sortie;  // the catalogue file's host path
    };
    const TCas cas[] = {
        {"F:\\films", "F:\\films", "/media/ana/hxA/films"},
        {"f:/films/", "F:\\films", "/media/ana/hxA/films"},
        {"F:\\", "F:\\", "/media/ana/hxA"},
        {"f:", "F:\\", "/media/ana/hxA"},
        {"E:\\films\\..\\..\\x.tsv", "E:\\x.tsv", "/media/ana/hxB/x.tsv"},
        {"E:/a/./b\\\\c.ods", "E:\\a\\b\\c.ods", "/media/ana/hxB/a/b/c.ods"},
        // A backslash of a host name, as the window shows it.
        {"E:\\a\xEF\x81\x9C"
         "b.tsv",
         "E:\\a\xEF\x81\x9C"
         "b.tsv",
         "/media/ana/hxB/a\\b.tsv"},
        // hxA has no letter D: in the window, and G:'s volume is not
        // mounted.
        {"D:\\", "refusé : le lecteur D: n'existe pas : « D:\\ » (lecteurs : C:, E:, F:)",
         "refusé : --sortie : le lecteur D: n'existe pas : « D:\\ » (lecteurs : C:, E:, F:)"},
        {"g:/films", "refusé : le lecteur G: n'existe pas : « g:/films » (lecteurs : C:, E:, F:)",
         "refusé : --sortie : le lecteur G: n'existe pas : « g:/films » (lecteurs : C:, E:, "
         "F:)"},
        {"Q:\\x.tsv", "refusé : le lecteur Q: n'existe pas : « Q:\\x.tsv » (lecteurs : C:, E:, F:)",
         "refusé : --sortie : le lecteur Q: n'existe pas : « Q:\\x.tsv » (lecteurs : C:, E:, "
         "F:)"},
        {"A:", "refusé : le lecteur A: n'existe pas : « A: » (lecteurs : C:, E:, F:)",
         "refusé : --sortie : le lecteur A: n'existe pas : « A: » (lecteurs : C:, E:, F:)"},
        // C: is the root, "/" separating names as "\" does.
        {"C:/tmp/films", "C:\\tmp\\films", "/tmp/films"},
        {"c:\\srv\\\\videos\\", "C:\\srv\\videos", "/srv/videos"},
        {"C:", "C:\\", "/"},
        {"C:\\..\\etc", "C:\\etc", "/etc"},
        // Host paths go through C:, on a lettered volume too, relative ones
        // from the working folder.
        {"/media/ana/hxA/films", "C:\\media\\ana\\hxA\\films", "/media/ana/hxA/films"},
        {"/srv/videos/", "C:\\srv\\videos", "/srv/videos/"},
        {"/", "C:\\", "/"},
        {"films", "C:\\home\\ana\\films", "/home/ana/films"},
        {"../bob/./films", "C:\\home\\bob\\films", "/home/ana/../bob/./films"},
        {".", "C:\\home\\ana", "/home/ana/."},
        {"/srv/a\\b",
         "C:\\srv\\a\xEF\x81\x9C"
         "b",
         "/srv/a\\b"},
        // Not a drive designator: a host name that holds a colon.
        {"C:films", "C:\\home\\ana\\C:films", "/home/ana/C:films"},
        {"Q:x.tsv", "C:\\home\\ana\\Q:x.tsv", "/home/ana/Q:x.tsv"},
        {"1:\\x",
         "C:\\home\\ana\\1:\xEF\x81\x9C"
         "x",
         "/home/ana/1:\\x"},
    };
    for (const TCas& c : cas) {
        EXPECT_EQ(
            resultat([&] { return dossier_windows_parmi(c.argument, "/home/ana", lecteurs); }),
            c.dossier)
            << c.argument;
        EXPECT_EQ(resultat([&] { return fichier_sortie_parmi(c.argument, "/home/ana", lecteurs); }),
                  c.sortie)
            << c.argument;
    }
}

// Without the window's letters, the same volumes take the first free ones:
// the letter a folder was copied under in the window would name another.
TEST(CheminsConsole, SansLesLettresDeLaFenetreLesVolumesPrennentLesPremieres) {
    const std::vector<TLecteur> lecteurs = lecteurs_de("");
    EXPECT_EQ(fichier_sortie_parmi("D:\\x.tsv", "/", lecteurs), "/media/ana/hxA/x.tsv");
    EXPECT_EQ(fichier_sortie_parmi("E:\\x.tsv", "/", lecteurs), "/media/ana/hxB/x.tsv");
    EXPECT_EQ(resultat([&] { return dossier_windows_parmi("F:\\", "/", lecteurs); }),
              "refusé : le lecteur F: n'existe pas : « F:\\ » (lecteurs : C:, D:, E:)");
}

} // namespace
