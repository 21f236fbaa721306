// The slow FUSE mount the tests of network shares and slow drives rely on:
// it must pass the source through unchanged, fail, slow down and hold
// requests exactly as asked, and never leave a client stuck.
#include "dossier_temporaire.h"
#include "montage_lent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <future>
#include <latch>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// 0, or the errno of a stat of `chemin`.
int erreur_stat(const std::string& chemin) {
    struct stat st {};
    return ::stat(chemin.c_str(), &st) == 0 ? 0 : errno;
}

std::string lire(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << fichier.rdbuf();
    return contenu.str();
}

// Sets the mode back to normal when a test leaves, before the threads it
// started are waited for, so that none stays held.
// Looks every name up once, in normal mode. The kernel serialises the first
// lookup of names in one folder (parallel lookups are not granted on every
// kernel), so a held first lookup would hold its whole folder; later lookups
// are revalidations, which run side by side.
void connaitre(const TMontageLent& montage, const std::vector<std::string>& noms) {
    for (const std::string& nom : noms) {
        ASSERT_EQ(erreur_stat(montage.point() + "/" + nom), 0) << nom;
    }
}

struct TRelache {
    const TMontageLent& montage;
    ~TRelache() { montage.mode("normal"); }
};

} // namespace

TEST(MontageLent, passe_la_source_telle_quelle) {
    TDossierTemporaire source;
    std::string contenu;
    for (int i = 0; i < 300000; ++i) {
        contenu += static_cast<char>(i * 7 % 251);
    }
    source.fichier("film.mkv", contenu);
    source.dossier("sous dossier");
    std::filesystem::create_symlink("film.mkv", source.hote("lien"));
    TMontageLent montage(source.hote());

    EXPECT_EQ(lire(montage.point() + "/film.mkv"), contenu);
    EXPECT_EQ(std::filesystem::read_symlink(montage.point() + "/lien"), "film.mkv");

    std::map<std::string, unsigned char> types;
    DIR* dossier = ::opendir(montage.point().c_str());
    ASSERT_NE(dossier, nullptr);
    while (dirent* entree = ::readdir(dossier)) {
        types[entree->d_name] = entree->d_type;
    }
    ::closedir(dossier);
    EXPECT_EQ(types, (std::map<std::string, unsigned char>{{".", DT_DIR},
                                                           {"..", DT_DIR},
                                                           {"film.mkv", DT_REG},
                                                           {"lien", DT_LNK},
                                                           {"sous dossier", DT_DIR}}));
}

TEST(MontageLent, chaque_mode_d_erreur_repond_son_erreur) {
    TDossierTemporaire source;
    source.fichier("a.mkv");
    source.dossier("b");
    source.fichier("b/c.mkv");
    TMontageLent montage(source.hote());
    struct TCas {
        std::string ligne;
        int erreur_a;
        int erreur_b_c;
    };
    for (const TCas& cas : std::vector<TCas>{{"eio", EIO, EIO},
                                             {"enotconn", ENOTCONN, ENOTCONN},
                                             {"estale", ESTALE, ESTALE},
                                             {"eio /b", 0, EIO},
                                             {"estale /b/", 0, ESTALE},
                                             {"eio /b/c.mkv", 0, EIO},
                                             {"eio /a", 0, 0},
                                             {"normal", 0, 0}}) {
        montage.mode(cas.ligne);
        EXPECT_EQ(erreur_stat(montage.point() + "/a.mkv"), cas.erreur_a) << cas.ligne;
        EXPECT_EQ(erreur_stat(montage.point() + "/b/c.mkv"), cas.erreur_b_c) << cas.ligne;
    }
}

TEST(MontageLent, un_delai_laisse_les_requetes_se_chevaucher) {
    TDossierTemporaire source;
    constexpr int fils = 8;
    for (int i = 0; i < fils; ++i) {
        source.fichier("f" + std::to_string(i));
    }
    TMontageLent montage(source.hote());
    std::vector<std::string> noms;
    for (int i = 0; i < fils; ++i) {
        noms.push_back("f" + std::to_string(i));
    }
    connaitre(montage, noms);
    montage.mode("delai 50");

    std::latch depart(fils);
    std::atomic<int> echecs = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < fils; ++i) {
        threads.emplace_back([&, i] {
            depart.arrive_and_wait();
            if (erreur_stat(montage.point() + "/f" + std::to_string(i)) != 0) {
                ++echecs;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(echecs, 0);
    EXPECT_GE(montage.en_vol_max(), fils);
    EXPECT_GE(montage.operations(), fils);
}

TEST(MontageLent, bloque_retient_son_chemin_jusqu_au_changement) {
    TDossierTemporaire source;
    source.dossier("lent");
    source.fichier("lent/f.mkv");
    source.fichier("lentille.mkv");
    source.fichier("vif.mkv");
    TMontageLent montage(source.hote());
    connaitre(montage, {"lent/f.mkv", "lentille.mkv", "vif.mkv"});
    montage.mode("bloque /lent");

    auto retenu = std::async(std::launch::async,
                             [&] { return erreur_stat(montage.point() + "/lent/f.mkv"); });
    TRelache relache{montage};
    ASSERT_TRUE(montage.attendre_en_attente(1));
    // Other paths answer, one that merely begins with the same letters too.
    EXPECT_EQ(erreur_stat(montage.point() + "/vif.mkv"), 0);
    EXPECT_EQ(erreur_stat(montage.point() + "/lentille.mkv"), 0);
    EXPECT_EQ(retenu.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    montage.mode("normal");
    ASSERT_EQ(retenu.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(retenu.get(), 0);
    EXPECT_EQ(montage.en_attente(), 0);
}

TEST(MontageLent, un_client_tue_n_est_pas_retenu) {
    TDossierTemporaire source;
    source.fichier("f.mkv");
    TMontageLent montage(source.hote());
    montage.mode("bloque");

    const std::string chemin = montage.point() + "/f.mkv";
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        struct stat st {};
        ::stat(chemin.c_str(), &st);
        ::_exit(0);
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, client, 0));
    ASSERT_GE(pidfd, 0);
    const bool retenu = montage.attendre_en_attente(1);
    ::kill(client, SIGKILL);
    pollfd fin{pidfd, POLLIN, 0};
    const int pret = ::poll(&fin, 1, 20000);
    ::close(pidfd);
    int statut = 0;
    ASSERT_EQ(::waitpid(client, &statut, pret == 1 ? 0 : WNOHANG), client)
        << "le client tué reste pris dans le montage";
    EXPECT_TRUE(retenu);
    EXPECT_TRUE(WIFSIGNALED(statut));
}
