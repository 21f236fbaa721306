/*
 * Times two ways of walking the generated tree under the benchmark library: the floor, a plain
 * walk function passed in by pointer, and the engine's own walk through
 * `TMoteur::_stocke_dans_memo`. Each iteration checks its count against the `TCompteParcours` in
 * `TArbreMesure` and ends the benchmark with an error when the walk missed entries. The engine
 * benchmarks build `TEtatTraitement`, `TReglagesBench`, `TSortiesBench` and `TMoteur` in that
 * order, since each later one is given the earlier ones, and pump the outputs' events after each
 * mask. `parcours_moteur` does the same walk once, untimed, with no pump.
 */
#include "bench/bancs.h"

#include "bench/reglages_bench.h"
#include "engine/TMoteur.h"
#include "engine/UTIL.h"
#include "platform/texte/texte.h"

// Masks are counted as separators plus one, so a text with no ";" gives a single mask; `_extrait`
// is called with indices from 1.
std::vector<std::string> masques_de(const std::string& texte) {
    std::vector<std::string> masques;
    const int nombre = UTIL::compte_car(';', texte) + 1;
    for (int i = 1; i <= nombre; ++i) {
        std::string masque = majuscules(UTIL::supprime_blancs(UTIL::_extrait(texte, i, ';')));
        // A one-character mask is kept whole rather than emptied: "*" stays "*", while "*.mkv"
        // becomes ".MKV".
        if (masque.size() > 1) {
            masque.erase(0, 1);
        }
        masques.push_back(masque);
    }
    return masques;
}

void banc_plancher(benchmark::State& state, const TArbreMesure& arbre,
                   TCompteParcours (*parcours)(const std::string&)) {
    for (auto _ : state) {
        const TCompteParcours compte = parcours(arbre.hote);
        benchmark::DoNotOptimize(compte.octets);
        // Checked on every iteration; the break stops the loop once the benchmark is marked
        // failed.
        if (compte.entrees != arbre.compte.entrees) {
            state.SkipWithError("the walk did not see every entry");
            break;
        }
    }
    // An iteration-invariant rate is multiplied by the iteration count and divided by the elapsed
    // time, so this reads as entries walked per second.
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(arbre.compte.entrees),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

namespace {

// What one walk of the whole tree adds to nb_entrees: every entry, and "."
// and ".." of every folder walked, the tree's own included.
std::int64_t entrees_comptees(const TArbreMesure& arbre) {
    // For a tree of 100 entries, 10 of them folders: 100 + 2 × (10 + 1) = 122.
    return arbre.compte.entrees + 2 * (arbre.compte.dossiers + 1);
}

} // namespace

void banc_moteur(benchmark::State& state, const TArbreMesure& arbre,
                 const std::vector<std::string>& masques, TSortiesBench::TPompe pompe) {
    TEtatTraitement etat;
    TReglagesBench reglages(arbre.windows);
    TSortiesBench sorties(etat, pompe);
    TMoteur moteur(etat, reglages, sorties);
    const auto nb_masques = static_cast<std::int64_t>(masques.size());
    std::size_t octets_copie = 0;
    for (auto _ : state) {
        // Reset each iteration, since the check below compares one iteration's total.
        etat.nb_entrees = 0;
        etat.nb_fichiers = 0;
        // As a run: the first mask reads the disk, the others its copy; a
        // single mask keeps none.
        TCopieParcours copie;
        TCopieParcours* const copie_utile = masques.size() > 1 ? &copie : nullptr;
        for (const std::string& masque : masques) {
            moteur._stocke_dans_memo(reglages.rep_courant(), masque, 1, copie_utile);
            sorties.traite_evenements();
        }
        octets_copie = copie.octets();
        // With 13 masks the count must be 13 times one walk's.
        if (etat.nb_entrees != entrees_comptees(arbre) * nb_masques) {
            state.SkipWithError("the engine's walk did not go through the whole tree");
            break;
        }
    }
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(arbre.compte.entrees * nb_masques),
                           benchmark::Counter::kIsIterationInvariantRate);
    // `sorties.lignes` is never reset here, so it sums over iterations; averaging over iterations
    // gives lines per iteration.
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(sorties.lignes), benchmark::Counter::kAvgIterations);
    // The copy's size from the last iteration, in millions of bytes.
    state.counters["copy_MB"] = static_cast<double>(octets_copie) / 1e6;
}

std::int64_t parcours_moteur(const TArbreMesure& arbre, const std::vector<std::string>& masques) {
    TEtatTraitement etat;
    TReglagesBench reglages(arbre.windows);
    // No pump and no copy: events are left unprocessed and each mask reads the disk.
    TSortiesBench sorties(etat, nullptr);
    TMoteur moteur(etat, reglages, sorties);
    for (const std::string& masque : masques) {
        moteur._stocke_dans_memo(reglages.rep_courant(), masque, 1);
    }
    return sorties.lignes;
}
