// What the readers hold ahead of a walk stays under its bound in bytes,
// reads in flight included, whatever the tree's shape, and the walk gives
// the same entries as one that reads each folder when it enters it.
#include "platform/dossier_temporaire.h"
#include "platform/lecteurs_au_repos.h"

#include "platform/chemins/chemins.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/parcours/descente.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVEX_SANITISE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(KORVEX_SANITISE)
// The sanitizer's count of the bytes the process holds allocated (its
// header is not in every compiler's own files).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define KORVEX_OCTETS_ALLOUES 1
#endif

namespace {

// Empty files `prefixe`00000... in `dossier`, names 18 bytes long (longer
// than a string's own room, as most file names are).
void fichiers(const std::string& dossier, int n, const std::string& prefixe = "video-") {
    std::filesystem::create_directories(dossier);
    for (int i = 0; i < n; ++i) {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%08d", i);
        const std::string nom = dossier + "/" + prefixe + numero + ".mkv";
        const int fd = open(nom.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << nom;
        close(fd);
    }
}

// What a walk gave: its entries counted and their paths, in order, folded
// into one number (the walk's own memory stays that of one folder).
struct TResultat {
    std::uint64_t entrees = 0;
    std::uint64_t dossiers = 0;
    std::uint64_t empreinte = 1469598103934665603ull;
    bool operator==(const TResultat&) const = default;
};

void melange(std::uint64_t& h, const std::string& texte) {
    for (const unsigned char c : texte) {
        h = (h ^ c) * 1099511628211ull;
    }
    h = (h ^ 0xFF) * 1099511628211ull;
}

TResultat parcours(const std::string& dossier, TRappelsDescente rappels) {
    TResultat r;
    TDescente descente(dossier, nullptr, std::move(rappels));
    std::vector<std::size_t> longueurs;
    std::string chemin;
    TEntreeRepertoire entree;
    for (;;) {
        if (!descente.suivante(entree)) {
            if (longueurs.empty()) {
                break;
            }
            descente.remonte();
            chemin.resize(longueurs.back());
            longueurs.pop_back();
            continue;
        }
        if (est_point_ou_points(entree.nom)) {
            continue;
        }
        ++r.entrees;
        melange(r.empreinte, chemin + "\\" + entree.nom);
        if ((entree.attributs & attr_repertoire) != 0 && descente.descend(entree)) {
            ++r.dossiers;
            longueurs.push_back(chemin.size());
            chemin += "\\" + entree.nom;
        }
    }
    return r;
}

struct CasForme {
    const char* nom;
    // Makes the tree in the folder given.
    void (*fait)(const std::string& racine);
    std::size_t borne;
    // What the walk holds itself besides: the entries of the folders on its
    // way down (of a part for a large folder), the names of a large folder.
    std::size_t marche;
    // The least the readers must have read ahead at some moment.
    std::size_t plancher;
    std::uint64_t entrees;
};

// 32 wide sibling folders: read ahead all at once, they would hold about
// 3 MB.
void freres(const std::string& r) {
    for (int k = 0; k < 32; ++k) {
        fichiers(r + "/frere" + std::to_string(k), 1000);
    }
}

// One folder of 60,000 entries (about 6 MB examined), sub-folders among
// them, each holding a file.
void large(const std::string& r) {
    fichiers(r, 60000);
    for (int k = 0; k < 60; ++k) {
        fichiers(r + "/sous" + std::to_string(k * 997), 1, "f");
    }
}

// A chain 60 deep, each level 300 files wide.
void chaine(const std::string& r) {
    std::string d = r;
    for (int k = 0; k < 60; ++k) {
        d += "/n" + std::to_string(k);
        fichiers(d, 300);
    }
}

TEST(LectureAvanceOctets, LaBorneTientPourToutesLesFormes) {
    const CasForme cas[] = {
        {"32 dossiers frères larges", freres, std::size_t{1} << 20, std::size_t{512} << 10,
         std::size_t{512} << 10, 32 + 32 * 1000},
        {"un dossier très large", large, std::size_t{2} << 20, std::size_t{4} << 20,
         std::size_t{512} << 10, 60000 + 60 + 60},
        // Only the next level of a chain is known ahead of the walk.
        {"une chaîne profonde", chaine, std::size_t{1} << 20, std::size_t{3} << 20,
         std::size_t{32} << 10, 60 + 60 * 300},
    };
    for (const CasForme& c : cas) {
        SCOPED_TRACE(c.nom);
        TDossierTemporaire tmp;
        c.fait(tmp.hote("t"));
        const std::string dossier = chemin_windows(tmp.hote("t"));

        TRappelsDescente pas_a_pas;
        pas_a_pas.lecture_avance = 0;
        const TResultat attendu = parcours(dossier, pas_a_pas);
        EXPECT_EQ(attendu.entrees, c.entrees);
        ASSERT_TRUE(lecteurs_au_repos());

        std::atomic<std::size_t> pic{0};
        [[maybe_unused]] std::atomic<std::size_t> pic_alloue{0};
#ifdef KORVEX_OCTETS_ALLOUES
        const std::size_t avant = __sanitizer_get_current_allocated_bytes();
#endif
        TRappelsDescente avance;
        avance.octets_avance = c.borne;
        avance.suivi_octets = [&](std::size_t octets) {
            std::size_t p = pic.load();
            while (octets > p && !pic.compare_exchange_weak(p, octets)) {
            }
#ifdef KORVEX_OCTETS_ALLOUES
            // What the whole process holds, the walk's own folder included.
            const std::size_t alloue = __sanitizer_get_current_allocated_bytes();
            const std::size_t en_plus = alloue > avant ? alloue - avant : 0;
            std::size_t q = pic_alloue.load();
            while (en_plus > q && !pic_alloue.compare_exchange_weak(q, en_plus)) {
            }
#endif
        };
        const TResultat obtenu = parcours(dossier, avance);
        ASSERT_TRUE(lecteurs_au_repos());
        EXPECT_EQ(obtenu, attendu);
        // Counted: at most the bound, and not nothing (the readers did read
        // ahead).
        EXPECT_LE(pic.load(), c.borne);
        EXPECT_GE(pic.load(), c.plancher);
#ifdef KORVEX_OCTETS_ALLOUES
        // Held: the bound, plus the part of its folder the walk holds and
        // the walk's own state.
        EXPECT_LE(pic_alloue.load(), c.borne + c.marche);
#endif
    }
}

} // namespace
