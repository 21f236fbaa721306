// bench_parcours: the engine's walk of a large tree against the floor of a
// bare readdir/fstatat walk, with a no-op event pump and with Qt's.
#include "bench/arbre.h"
#include "bench/bancs.h"
#include "bench/bilan.h"
#include "platform/chemins/chemins.h"

#include "window/boucle_evenements.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The mask text of the filter entry "vidéo avi+mkx+vob+etc,,,".
const std::string masques_video =
    "*.mkv;*.avi;*.vob;*.mp4;*.flv;*.ts;*.asf;*.wmv;*.mov;*.mpg;*.rmvb;*.webm;*.nrg";

struct TOptions {
    std::string arbre = KORVEX_BENCH_ARBRE;
    int dossiers = 20000;
    int tours = 0;    // iterations of every benchmark; 0: each its own
    int reprises = 5; // repetitions of every benchmark
};

void usage(const char* programme) {
    std::cerr << "usage: " << programme
              << " [benchmark options] [--arbre=DIR] [--dossiers=N] [--tours=N] [--reprises=N]\n"
                 "  --arbre=DIR     the tree to walk (made there if missing; default "
              << KORVEX_BENCH_ARBRE
              << ")\n"
                 "  --dossiers=N    folders of the tree (default 20000, about 11 entries each)\n"
                 "  --tours=N       iterations of every benchmark (default: 3, 13-mask ones 1)\n"
                 "  --reprises=N    repetitions of every benchmark (default 5)\n";
}

// Reads what benchmark::Initialize left of the command line.
bool lit_options(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto valeur = [&](const std::string& nom, int& cible) {
            if (argument.rfind(nom, 0) != 0) {
                return false;
            }
            cible = std::atoi(argument.c_str() + nom.size());
            return cible > 0;
        };
        if (argument.rfind("--arbre=", 0) == 0) {
            options.arbre = argument.substr(8);
        } else if (!valeur("--dossiers=", options.dossiers) && !valeur("--tours=", options.tours) &&
                   !valeur("--reprises=", options.reprises)) {
            return false;
        }
    }
    return !options.arbre.empty();
}

// Our reporter replaces the library's, so it follows --benchmark_color as
// the library's would: colours on a terminal unless told otherwise.
bool couleur_demandee(const std::vector<char*>& arguments) {
    const std::string nom = "--benchmark_color=";
    for (const char* argument : arguments) {
        const std::string texte = argument;
        if (texte.rfind(nom, 0) == 0) {
            const std::string valeur = texte.substr(nom.size());
            if (valeur != "auto") {
                return valeur == "true" || valeur == "yes" || valeur == "1";
            }
        }
    }
    return isatty(STDOUT_FILENO) != 0;
}

void pompe_qt() {
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    // Others may share the machine: the repetitions of all benchmarks are
    // run in a random interleaved order unless told otherwise, so that a
    // busy spell weighs on all of them alike rather than on one.
    std::vector<char*> arguments(argv, argv + argc);
    const std::string entrelace = "--benchmark_enable_random_interleaving";
    if (std::none_of(arguments.begin(), arguments.end(), [&](const char* argument) {
            return std::string(argument).rfind(entrelace, 0) == 0;
        })) {
        static std::string option = entrelace + "=true";
        arguments.insert(arguments.begin() + 1, option.data());
    }
    const bool couleur = couleur_demandee(arguments);
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    TOptions options;
    if (!lit_options(argc, argv, options)) {
        usage(argv[0]);
        return 2;
    }

    // The real pump needs an application object; offscreen, so that no
    // display is needed and none is drawn to.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The same event loop as the program's.
    choisit_boucle_evenements();
    int argc_qt = 1;
    QApplication application(argc_qt, argv);

    TArbreMesure arbre;
    arbre.hote = std::filesystem::absolute(options.arbre).lexically_normal().string();
    arbre.windows = chemin_windows(arbre.hote);
    const std::vector<std::string> masque_tout = masques_de("*.*");
    const std::vector<std::string> masques_13 = masques_de(masques_video);
    try {
        const auto debut = std::chrono::steady_clock::now();
        const bool genere = prepare_arbre(arbre.hote, options.dossiers);
        const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
        // Warm-up: the first walk brings the tree into the inode and dentry
        // caches, the second one the engine's code and allocations.
        arbre.compte = parcours_nu(arbre.hote);
        const std::int64_t lignes = parcours_moteur(arbre, masque_tout);
        std::cout << "Tree " << arbre.hote << " (" << arbre.windows << "): "
                  << (genere ? "generated in " + std::to_string(duree.count()) + " s"
                             : std::string("reused"))
                  << "; " << arbre.compte.entrees << " entries, " << arbre.compte.dossiers
                  << " folders; mask .* lists " << lignes << " lines per walk\n";
    } catch (const TErreurArbre& erreur) {
        std::cerr << "cannot make the tree: " << erreur.message << "\n";
        return 1;
    }

    const int tours_un = options.tours > 0 ? options.tours : 3;
    const int tours_13 = options.tours > 0 ? options.tours : 1;
    const std::vector<TBancDecrit> bancs{
        {"floor/readdir_fstatat", "floor: readdir + fstatat", 1, 0, ""},
        {"floor/engine_syscalls", "floor with the engine's system calls", 1, 0, ""},
        {"engine/noop_pump/mask_all", "engine, no-op pump, mask .*", 1, 1.3, ""},
        {"engine/noop_pump/13_masks", "engine, no-op pump, 13 masks (per mask)", 13, 1.3,
         "engine/noop_pump/mask_all"},
        {"engine/qt_pump/mask_all", "engine, Qt pump, mask .*", 1, 1.8, ""},
        {"engine/qt_pump/13_masks", "engine, Qt pump, 13 masks (per mask)", 13, 1.8,
         "engine/qt_pump/mask_all"},
    };
    const auto regle = [&](benchmark::internal::Benchmark* banc, int tours) {
        banc->Iterations(tours)->Repetitions(options.reprises)->Unit(benchmark::kMillisecond);
    };
    regle(benchmark::RegisterBenchmark(bancs[0].nom.c_str(), banc_plancher, arbre, &parcours_nu),
          tours_un);
    regle(benchmark::RegisterBenchmark(bancs[1].nom.c_str(), banc_plancher, arbre,
                                       &parcours_appels_moteur),
          tours_un);
    regle(benchmark::RegisterBenchmark(bancs[2].nom.c_str(), banc_moteur, arbre, masque_tout,
                                       nullptr),
          tours_un);
    regle(
        benchmark::RegisterBenchmark(bancs[3].nom.c_str(), banc_moteur, arbre, masques_13, nullptr),
        tours_13);
    regle(benchmark::RegisterBenchmark(bancs[4].nom.c_str(), banc_moteur, arbre, masque_tout,
                                       &pompe_qt),
          tours_un);
    regle(benchmark::RegisterBenchmark(bancs[5].nom.c_str(), banc_moteur, arbre, masques_13,
                                       &pompe_qt),
          tours_13);

    TRapporteurBilan rapporteur(bancs, arbre.compte.entrees, couleur);
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    rapporteur.imprime_bilan(std::cout);
    benchmark::Shutdown();
    return 0;
}
