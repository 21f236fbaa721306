// The new files of the stores that replace a file (remplace_fichier): short
// whatever the name, and what an interrupted store of a name left removed
// by the next store of that name, while a store under way in another
// program keeps its own.
#include "platform/contenu_fichiers.h"
#include "platform/dossier_temporaire.h"
#include "platform/enregistrement_interrompu.h"
#include "platform/systeme/fichiers_texte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Names up to the longest a folder takes are stored; one longer fails at
// once, nothing made.
TEST(Temporaires, UnNomDeToutesLongueursPermisSEnregistre) {
    TDossierTemporaire tmp;
    for (const std::size_t longueur :
         {std::size_t{1}, std::size_t{200}, std::size_t{244}, std::size_t{250}, std::size_t{255}}) {
        const std::string nom(longueur, 'n');
        SCOPED_TRACE(longueur);
        EXPECT_EQ(remplace_par_octets(tmp.hote(nom), "avant"), 0);
        EXPECT_EQ(remplace_par_octets(tmp.hote(nom), "apres"), 0);
        EXPECT_EQ(contenu(tmp.hote(nom)), "apres");
        EXPECT_EQ(noms_du_dossier(tmp.hote()), std::vector<std::string>{nom});
        std::filesystem::remove(tmp.hote(nom));
    }
    EXPECT_EQ(remplace_par_octets(tmp.hote(std::string(256, 'n')), "x"), ENAMETOOLONG);
    EXPECT_TRUE(noms_du_dossier(tmp.hote()).empty());
}

TEST(Temporaires, CeQuUnProcessusMortALaisseSEnVaAuProchainEnregistrementDuNom) {
    TDossierTemporaire tmp;
    const std::string nom(250, 'c');
    const std::string fichier = tmp.hote(nom);
    const std::string autre = tmp.hote("autre.xlsx");
    // (A store of a name itself removes what the one before left.)
    const std::string mort_d_abord = temporaire_d_un_processus_tue(fichier);
    const std::string mort = temporaire_d_un_processus_tue(fichier);
    EXPECT_FALSE(std::filesystem::exists(mort_d_abord));
    const std::string mort_d_un_autre_nom = temporaire_d_un_processus_tue(autre);
    for (const std::string& laisse : {mort, mort_d_un_autre_nom}) {
        ASSERT_TRUE(std::filesystem::exists(laisse)) << laisse;
        EXPECT_EQ(contenu(laisse), "demi");
    }
    // Hidden, and short whatever the name.
    EXPECT_EQ(std::filesystem::path(mort).filename().string()[0], '.');
    EXPECT_LE(std::filesystem::path(mort).filename().string().size(), 64u);
    {
        const TEnregistrementEnCours en_cours(fichier);
        ASSERT_TRUE(std::filesystem::exists(en_cours.temporaire()));
        ASSERT_EQ(remplace_par_octets(fichier, "entier"), 0);
        EXPECT_EQ(contenu(fichier), "entier");
        EXPECT_FALSE(std::filesystem::exists(mort));
        // The store under way keeps its file; another name's leftover waits
        // for a store of that name.
        EXPECT_TRUE(std::filesystem::exists(en_cours.temporaire()));
        EXPECT_TRUE(std::filesystem::exists(mort_d_un_autre_nom));
        EXPECT_EQ(noms_du_dossier(tmp.hote()).size(), 3u);
    }
    // The store given up removed its own file.
    EXPECT_EQ(noms_du_dossier(tmp.hote()).size(), 2u);
    ASSERT_EQ(remplace_par_octets(autre, "autre"), 0);
    EXPECT_FALSE(std::filesystem::exists(mort_d_un_autre_nom));
    EXPECT_EQ(noms_du_dossier(tmp.hote()), (std::vector<std::string>{"autre.xlsx", nom}));
}

// Two threads of one program storing the same name at once: neither
// takes the other's new file for a leftover, each store succeeds, and only
// the file remains.
TEST(Temporaires, DeuxEnregistrementsSimultanesDuMemeNomReussissent) {
    TDossierTemporaire tmp;
    const std::string fichier = tmp.hote("~korvex.catalogue");
    std::atomic<int> echecs{0};
    const auto enregistre = [&](const std::string& texte) {
        for (int i = 0; i < 200; ++i) {
            if (remplace_par_octets(fichier, texte) != 0) {
                ++echecs;
            }
        }
    };
    std::thread premier(enregistre, "premier");
    std::thread second(enregistre, "second");
    premier.join();
    second.join();
    EXPECT_EQ(echecs, 0);
    const std::string texte = contenu(fichier);
    EXPECT_TRUE(texte == "premier" || texte == "second") << texte;
    EXPECT_EQ(noms_du_dossier(tmp.hote()), std::vector<std::string>{"~korvex.catalogue"});
}

} // namespace
