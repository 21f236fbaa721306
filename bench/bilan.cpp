/*
 * A console reporter that prints every run as the stock one does and, on the side, keeps for each
 * benchmark function name the smallest per-iteration real and CPU time over its repetitions.
 * `imprime_bilan` is meant to be called after the runs, and turns these best times into per-walk
 * figures by dividing by each benchmark's `parcours`. It then prints them against the first
 * described benchmark, the floor. A second pass compares whole iterations of benchmarks paired
 * through `compare_a`.
 */
#include "bench/bilan.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// `couleur` picks the coloured tabular output over the plain one.
TRapporteurBilan::TRapporteurBilan(std::vector<TBancDecrit> bancs, std::int64_t entrees,
                                   bool couleur)
    : ConsoleReporter(couleur ? OO_ColorTabular : OO_Tabular), bancs(std::move(bancs)),
      entrees(entrees) {}

void TRapporteurBilan::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows (mean, median), failed runs and runs of zero iterations are left out; the
        // last would divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        const double n = static_cast<double>(run.iterations);
        // Keyed by function name, so every repetition of one benchmark lands in one entry;
        // `operator[]` creates it with no repetition counted.
        TMeilleur& meilleur = meilleurs[run.run_name.function_name];
        const double reel = run.real_accumulated_time / n;
        const double cpu = run.cpu_accumulated_time / n;
        // The first repetition sets the value, later ones keep the minimum: repetitions of 12, 10
        // and 11 ms leave 10 ms.
        meilleur.reel = meilleur.reprises == 0 ? reel : std::min(meilleur.reel, reel);
        meilleur.cpu = meilleur.reprises == 0 ? cpu : std::min(meilleur.cpu, cpu);
        ++meilleur.reprises;
    }
}

namespace {

std::string texte_rapport(double valeur) {
    char texte[32];
    // 1.5 prints as "1.50x".
    std::snprintf(texte, sizeof texte, "%.2fx", valeur);
    return texte;
}

std::string texte_nombre(double valeur, const char* format) {
    char texte[32];
    std::snprintf(texte, sizeof texte, format, valeur);
    return texte;
}

} // namespace

void TRapporteurBilan::imprime_bilan(std::ostream& sortie) const {
    // The floor is the first described benchmark; without its measurement no ratio can be formed.
    const auto plancher = meilleurs.find(bancs.front().nom);
    if (plancher == meilleurs.end()) {
        sortie << "\nNo summary: the floor benchmark did not run.\n";
        return;
    }
    // Per walk: an iteration of 13 walks taking 26 ms counts 2 ms.
    const double reel_plancher = plancher->second.reel / bancs.front().parcours;
    const double cpu_plancher = plancher->second.cpu / bancs.front().parcours;

    sortie << "\nSummary: best repetition of each benchmark; one walk = the whole tree (" << entrees
           << " entries) for one mask\n";
    char ligne[256];
    std::snprintf(ligne, sizeof ligne, "%-44s %11s %11s %14s %10s %10s %8s\n", "benchmark",
                  "ms/walk", "ms/walk", "entries/s", "x floor", "x floor", "target");
    sortie << ligne;
    std::snprintf(ligne, sizeof ligne, "%-44s %11s %11s %14s %10s %10s %8s\n", "", "(real)",
                  "(CPU)", "(CPU)", "(real)", "(CPU)", "");
    sortie << ligne;
    for (const TBancDecrit& banc : bancs) {
        const auto trouve = meilleurs.find(banc.nom);
        if (trouve == meilleurs.end()) {
            std::snprintf(ligne, sizeof ligne, "%-44s %11s\n", banc.libelle.c_str(), "not run");
            sortie << ligne;
            continue;
        }
        const double reel = trouve->second.reel / banc.parcours;
        const double cpu = trouve->second.cpu / banc.parcours;
        // The target column stays blank when `objectif` is 0.
        const std::string objectif =
            banc.objectif > 0 ? "<= " + texte_nombre(banc.objectif, "%.1f") : "";
        // Times are printed in milliseconds; entries per second divides the tree's entries by one
        // walk's CPU seconds, so 100,000 entries in 0.05 s give 2,000,000.
        std::snprintf(ligne, sizeof ligne, "%-44s %11.1f %11.1f %14.0f %10s %10s %8s\n",
                      banc.libelle.c_str(), reel * 1e3, cpu * 1e3,
                      static_cast<double>(entrees) / cpu,
                      texte_rapport(reel / reel_plancher).c_str(),
                      texte_rapport(cpu / cpu_plancher).c_str(), objectif.c_str());
        sortie << ligne;
    }

    // Unlike the table, this compares whole iterations without dividing by walks, such as 13 masks
    // against one.
    for (const TBancDecrit& banc : bancs) {
        if (banc.compare_a.empty()) {
            continue;
        }
        const auto ceux = meilleurs.find(banc.nom);
        const auto reference = meilleurs.find(banc.compare_a);
        if (ceux == meilleurs.end() || reference == meilleurs.end()) {
            continue;
        }
        // The reference's label, looked up among the described benchmarks by name.
        const auto libelle = std::find_if(bancs.begin(), bancs.end(), [&](const TBancDecrit& b) {
            return b.nom == banc.compare_a;
        });
        sortie << banc.libelle << ", whole iteration against " << libelle->libelle << ": "
               << texte_rapport(ceux->second.reel / reference->second.reel) << " (real), "
               << texte_rapport(ceux->second.cpu / reference->second.cpu) << " (CPU)\n";
    }
}
