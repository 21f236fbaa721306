// One reading of a folder for every list that asks while a TLectureUnique
// lives; a fresh reading otherwise.
#include "outils_fenetre.h"

#include "window/controles/TFileListBox.h"
#include "window/controles/lecture_dossier.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> noms(const TEntrees& entrees) {
    std::vector<std::string> resultat;
    for (const TEntreeRepertoire& entree : *entrees)
        resultat.push_back(entree.nom);
    return resultat;
}

TEST(LectureDossier, UneLectureTantQueVit) {
    TArbre arbre;
    arbre.fichier("a.mkv");
    const std::string dossier = arbre.windows();
    {
        TLectureUnique une_lecture;
        const TEntrees premiere = lit_dossier(dossier);
        EXPECT_EQ(noms(premiere), (std::vector<std::string>{".", "..", "a.mkv"}));
        // A file come since is not seen: the folder is not read again.
        arbre.fichier("b.mkv");
        EXPECT_EQ(lit_dossier(dossier), premiere);
        TFileListBox liste(nullptr);
        liste.fixe_repertoire(dossier);
        EXPECT_EQ(liste.elements(), std::vector<std::string>{"a.mkv"});
        {
            // An inner one reads for itself.
            TLectureUnique interieure;
            EXPECT_EQ(noms(lit_dossier(dossier)),
                      (std::vector<std::string>{".", "..", "a.mkv", "b.mkv"}));
        }
        EXPECT_EQ(lit_dossier(dossier), premiere);
    }
    // Once it is gone, every call reads.
    arbre.fichier("c.mkv");
    EXPECT_EQ(noms(lit_dossier(dossier)),
              (std::vector<std::string>{".", "..", "a.mkv", "b.mkv", "c.mkv"}));
    arbre.fichier("d.mkv");
    EXPECT_EQ(lit_dossier(dossier)->size(), 6u);
}

} // namespace
