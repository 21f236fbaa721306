// One reading of a folder for every list that asks while a TLectureUnique
// lives; a fresh reading otherwise.
#include "outils_fenetre.h"

#include "window/controles/TFileListBox.h"
#include "window/controles/lecture_dossier.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> noms(const std::optional<TLecture>& lecture) {
    std::vector<std::string> resultat;
    for (const TEntreeRepertoire& entree : *lecture->entrees)
        resultat.push_back(entree.nom);
    return resultat;
}

TEST(LectureDossier, UneLectureTantQueVit) {
    TArbre arbre;
    arbre.fichier("a.mkv");
    const std::string dossier = arbre.windows();
    {
        TLectureUnique une_lecture;
        const std::optional<TLecture> lue = lit_dossier(dossier);
        ASSERT_TRUE(lue && lue->existe);
        const TEntrees premiere = lue->entrees;
        EXPECT_EQ(noms(lue), (std::vector<std::string>{".", "..", "a.mkv"}));
        // A file come since is not seen: the folder is not read again.
        arbre.fichier("b.mkv");
        EXPECT_EQ(lit_dossier(dossier)->entrees, premiere);
        TFileListBox liste(nullptr);
        liste.fixe_repertoire(dossier);
        EXPECT_EQ(liste.elements(), std::vector<std::string>{"a.mkv"});
        {
            // An inner one reads for itself.
            TLectureUnique interieure;
            EXPECT_EQ(noms(lit_dossier(dossier)),
                      (std::vector<std::string>{".", "..", "a.mkv", "b.mkv"}));
        }
        EXPECT_EQ(lit_dossier(dossier)->entrees, premiere);
    }
    // Once it is gone, every call reads.
    arbre.fichier("c.mkv");
    EXPECT_EQ(noms(lit_dossier(dossier)),
              (std::vector<std::string>{".", "..", "a.mkv", "b.mkv", "c.mkv"}));
    arbre.fichier("d.mkv");
    EXPECT_EQ(lit_dossier(dossier)->entrees->size(), 6u);
    // A folder that is not there answers so, with no entry.
    const std::optional<TLecture> absent = lit_dossier(arbre.windows("absent"));
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->existe);
    EXPECT_TRUE(absent->entrees->empty());
}

} // namespace
