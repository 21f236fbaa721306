// bench_partage: a processing run's walk of a tree behind a FUSE mount that
// answers every request late, as a network share does, against find on the
// same mount; with the readers' read-ahead off and at several widths.
//
//   bench_partage [benchmark options] [--dossiers=N] [--delai=MS] [--reprises=N]
#include "bench/arbre.h"
#include "bench/reglages_bench.h"
#include "bench/sorties_bench.h"
#include "engine/TMoteur.h"
#include "montage_lent.h"
#include "platform/chemins/chemins.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/parcours/copie_parcours.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string masques_video[] = {".MKV", ".AVI", ".VOB", ".MP4",  ".FLV",  ".TS", ".ASF",
                                     ".WMV", ".MOV", ".MPG", ".RMVB", ".WEBM", ".NRG"};

std::unique_ptr<TMontageLent> montage;
std::string rep_windows;

void mesure_find(benchmark::State& state) {
    const std::string commande =
        "find '" + montage->point() + "' -printf '%s %y %p\\n' > /dev/null";
    for (auto _ : state) {
        if (std::system(commande.c_str()) != 0) {
            state.SkipWithError("find failed");
        }
    }
}

// One run's walks: one mask, or the 13 of the video filter (the first from
// the disk, the others from the run's copy). Arg 0: readers and read-ahead
// width; 0 reads each folder when the walk enters it.
void mesure_moteur(benchmark::State& state, bool treize) {
    const auto largeur = static_cast<std::size_t>(state.range(0));
    TPoolLecture::commun().fixe_fils_max(largeur == 0 ? 32 : largeur);
    TEtatTraitement etat;
    TReglagesBench reglages(rep_windows);
    TSortiesBench sorties(etat, nullptr);
    TMoteur moteur(etat, reglages, sorties);
    moteur.fixe_lecture_avance(largeur);
    for (auto _ : state) {
        const long avant = montage->operations();
        if (treize) {
            TCopieParcours copie;
            for (const std::string& masque : masques_video) {
                moteur._stocke_dans_memo(rep_windows, masque, 1, &copie);
            }
        } else {
            moteur._stocke_dans_memo(rep_windows, ".*", 1, nullptr);
        }
        state.counters["requests"] = static_cast<double>(montage->operations() - avant);
    }
    state.counters["in_flight_max"] = static_cast<double>(montage->en_vol_max());
    state.counters["entries"] = static_cast<double>(etat.nb_entrees);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int dossiers = 300;
    int delai = 10;
    int reprises = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--dossiers=", 0) == 0) {
            dossiers = std::atoi(a.c_str() + 11);
        } else if (a.rfind("--delai=", 0) == 0) {
            delai = std::atoi(a.c_str() + 8);
        } else if (a.rfind("--reprises=", 0) == 0) {
            reprises = std::atoi(a.c_str() + 11);
        } else {
            std::cerr << "usage: " << argv[0]
                      << " [benchmark options] [--dossiers=N] [--delai=MS] [--reprises=N]\n";
            return 2;
        }
    }
    const std::string arbre = std::string(KORVEX_BENCH_PARTAGE) + "-" + std::to_string(dossiers);
    try {
        prepare_arbre(arbre, dossiers);
    } catch (const TErreurArbre& e) {
        std::cerr << e.message << "\n";
        return 1;
    }
    montage = std::make_unique<TMontageLent>(arbre);
    montage->mode("delai " + std::to_string(delai));
    rep_windows = chemin_windows(montage->point());

    const auto regle = [&](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->Repetitions(reprises)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    regle(benchmark::RegisterBenchmark("find", mesure_find));
    for (const int largeur : {0, 4, 8, 16, 32, 64}) {
        regle(benchmark::RegisterBenchmark("engine/one_mask", mesure_moteur, false)->Arg(largeur));
    }
    regle(benchmark::RegisterBenchmark("engine/13_masks", mesure_moteur, true)->Arg(32));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    montage.reset();
    return 0;
}
