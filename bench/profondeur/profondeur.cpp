// bench_profondeur: the engine's walk of a chain of 10,000 nested folders
// with a 20 MB file at its bottom, as a hostile tree would be. Reports the
// walk's time and how far the process's peak resident memory rose above
// what it held before the first walk.
#include "bench/reglages_bench.h"
#include "bench/sorties_bench.h"
#include "engine/TMoteur.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/limites.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr int niveaux = 10000;

// "VmRSS" or "VmHWM" of this process, in KiB.
long memoire_ko(const char* champ) {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    const std::string prefixe = std::string(champ) + ":";
    while (std::getline(statut, ligne)) {
        if (ligne.rfind(prefixe, 0) == 0) {
            return std::atol(ligne.c_str() + prefixe.size());
        }
    }
    return -1;
}

// The chain, in memory (/dev/shm) when the machine has it there: removing it
// from a journaled disk takes longer than the benchmark.
class TChaine {
public:
    TChaine() {
        struct statfs sf {};
        const bool en_memoire = statfs("/dev/shm", &sf) == 0 && sf.f_type == TMPFS_MAGIC &&
                                access("/dev/shm", W_OK | X_OK) == 0;
        std::string modele = (en_memoire ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path()) /
                             "korvex-profondeur-XXXXXX";
        if (mkdtemp(modele.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        racine = modele;
        int fd = open(racine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < niveaux && fd >= 0; ++i) {
            mkdirat(fd, "d", 0755);
            const int suivant = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = suivant;
        }
        const int fichier = openat(fd, "bottom.mkv", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || fichier < 0 || ftruncate(fichier, 20 << 20) != 0) {
            std::perror("chain");
            std::exit(1);
        }
        close(fichier);
        fond = fd;
    }
    ~TChaine() {
        int fd = fond;
        unlinkat(fd, "bottom.mkv", 0);
        for (int i = 0; i < niveaux && fd >= 0; ++i) {
            const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            unlinkat(parent, "d", AT_REMOVEDIR);
            fd = parent;
        }
        if (fd >= 0) {
            close(fd);
        }
        rmdir(racine.c_str());
    }
    TChaine(const TChaine&) = delete;
    TChaine& operator=(const TChaine&) = delete;

    std::string racine;

private:
    int fond = -1;
};

TChaine* chaine = nullptr;
long avant_ko = 0;

void chaine_profonde(benchmark::State& etat_bench) {
    TEtatTraitement etat;
    TReglagesBench reglages(chemin_windows(chaine->racine));
    TSortiesBench sorties(etat, nullptr);
    TMoteur moteur(etat, reglages, sorties);
    for (auto _ : etat_bench) {
        etat.nb_entrees = 0;
        moteur._stocke_dans_memo(reglages.rep_courant(), ".*", 1);
    }
    // Every folder with ".", ".." and its one entry: the walk reached the
    // bottom.
    if (etat.nb_entrees != 3 * (niveaux + 1) || sorties.lignes == 0) {
        etat_bench.SkipWithError("the walk did not reach the bottom of the chain");
    }
    etat_bench.counters["levels"] = niveaux;
    etat_bench.counters["peak_rss_rise_MiB"] =
        static_cast<double>(memoire_ko("VmHWM") - avant_ko) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    releve_limite_fichiers();
    benchmark::Initialize(&argc, argv);
    TChaine chaine_locale;
    chaine = &chaine_locale;
    avant_ko = memoire_ko("VmRSS");
    benchmark::RegisterBenchmark("engine/chain_10000_levels", chaine_profonde)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << "resident before the first walk: " << avant_ko / 1024
              << " MiB, peak: " << memoire_ko("VmHWM") / 1024 << " MiB\n";
    return 0;
}
