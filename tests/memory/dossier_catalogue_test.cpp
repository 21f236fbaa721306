// The folder of the last catalogue kept as a file, remembered beside
// ~korvex.rep.
#include "memory/dossier_catalogue.h"
#include "platform/chemins/chemins.h"

#include "../platform/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as raw bytes, so the \r\n ending is compared exactly as written; an absent
// file gives an empty string.
std::string contenu(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

TEST(DossierCatalogue, RetenuAcoteDeDernierRepTantQuIlExiste) {
    TDossierTemporaire memoire;
    TDossierTemporaire catalogues;
    // The memory folder is given in Windows form with an empty fallback; with nothing stored yet,
    // reading gives an empty string.
    const TPlaceDernierRep place{chemin_windows(memoire.hote()), ""};
    EXPECT_EQ(dossier_catalogue_lecture(place), "");

    std::filesystem::create_directory(catalogues.hote("Été"));
    dossier_catalogue_enregistre(place, catalogues.hote("Été"));
    // The folder is stored as a Windows path, with a backslash before the name and a CRLF ending,
    // but is read back as the host path.
    EXPECT_EQ(contenu(memoire.hote("~korvex.catalogue")),
              chemin_windows(catalogues.hote()) + "\\Été\r\n");
    EXPECT_EQ(dossier_catalogue_lecture(place), catalogues.hote("Été"));

    // A folder gone since is not offered.
    std::filesystem::remove(catalogues.hote("Été"));
    EXPECT_EQ(dossier_catalogue_lecture(place), "");
}

} // namespace
