// Path texts of the browsing controls: "\" and "/" both separate names, so
// that one folder has one text.
#include "window/controles/chemins_explorateur.h"

#include <gtest/gtest.h>

namespace {

// Gives "X:\kept" as the current folder of any other drive. So a drive-relative text such as
// "D:x/y" resolves to "D:\kept\x\y".
std::string rep_du_lecteur(char lecteur) {
    return std::string(1, lecteur) + ":\\kept";
}

// Besides unifying separators, normalising capitalises the drive letter, drops doubled and
// trailing separators, and resolves "." and "..". A ".." above the root stays at the root, as in
// "C:/../.." giving "C:\".
TEST(CheminsExplorateur, LesDeuxSeparateursDonnentLeMemeDossier) {
    const std::pair<std::string, std::string> cas[] = {
        {"C:\\tmp/rel", "C:\\tmp\\rel"}, {"c:/tmp//rel/", "C:\\tmp\\rel"}, {"C:/", "C:\\"},
        {"E:\\a/b\\c", "E:\\a\\b\\c"},   {"C:\\a/../b/./c", "C:\\b\\c"},   {"C:/../..", "C:\\"},
    };
    for (const auto& [texte, attendu] : cas) {
        EXPECT_EQ(normalise_repertoire(texte), attendu) << texte;
    }
    EXPECT_EQ(decoupe_chemin("C:\\tmp/rel").dossiers, (std::vector<std::string>{"tmp", "rel"}));
}

// A leading "/" is rooted on the current drive. A relative text, or one naming the current drive
// without a separator, is joined to the current folder.
TEST(CheminsExplorateur, TexteTapeAvecDesBarresObliques) {
    const std::string courant = "E:\\films\\series";
    const std::pair<std::string, std::string> cas[] = {
        {"/autre", "E:\\autre"},
        {"E:/autre", "E:\\autre"},
        {"sous/bas", "E:\\films\\series\\sous\\bas"},
        {"../x", "E:\\films\\x"},
        {"D:x/y", "D:\\kept\\x\\y"},
        {"E:sous/bas", "E:\\films\\series\\sous\\bas"},
    };
    for (const auto& [texte, attendu] : cas) {
        EXPECT_EQ(resout_repertoire(texte, courant, &rep_du_lecteur), attendu) << texte;
    }
    // Joining keeps the separators as given, and only normalising turns them into "\".
    EXPECT_EQ(joint_chemin("C:\\a/", "b"), "C:\\a/b");
    EXPECT_EQ(normalise_repertoire(joint_chemin("C:\\a/", "b")), "C:\\a\\b");
}

} // namespace
