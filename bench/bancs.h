#pragma once
// The benchmarks themselves: the floor walk and the engine's walk.
#include "bench/parcours_nu.h"
#include "bench/sorties_bench.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The tree as both walks name it, and what the floor found in it.
struct TArbreMesure {
    std::string hote;    // host path, for the floor
    std::string windows; // Windows path text, for the engine
    TCompteParcours compte;
};

// The masks of a mask text, as a processing run takes them: split at ";",
// blanks trimmed, a-z upper-cased, the first character dropped ("*.mkv"
// gives ".MKV", "*.*" gives ".*").
std::vector<std::string> masques_de(const std::string& texte);

// One whole-tree walk per iteration with `parcours` (parcours_nu or
// parcours_appels_moteur).
void banc_plancher(benchmark::State& state, const TArbreMesure& arbre,
                   TCompteParcours (*parcours)(const std::string&));

// One processing run's walk per iteration: `_stocke_dans_memo` at level 1
// for each mask with the run's copy of the folders, events pumped after each
// mask as the run does. Fails the
// benchmark unless every walk went through the whole tree.
void banc_moteur(benchmark::State& state, const TArbreMesure& arbre,
                 const std::vector<std::string>& masques, TSortiesBench::TPompe pompe);

// Lines built by one walk of the engine for `masques` (a warm-up walk).
std::int64_t parcours_moteur(const TArbreMesure& arbre, const std::vector<std::string>& masques);
