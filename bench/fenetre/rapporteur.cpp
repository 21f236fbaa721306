/*
 * Hands each batch of runs to the console reporter unchanged, then folds every successful
 * iteration run into one record per function name. The record keeps the lowest wall time per
 * iteration, the lowest `cpu_s` counter and the largest `rss_peak_MiB` counter.
 */
#include "bench/fenetre/rapporteur.h"

#include <algorithm>

void TRapporteur::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows and failed runs are skipped, and zero iterations would divide by zero.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        TMeilleur& meilleur = meilleurs[run.run_name.function_name];
        const double secondes = run.real_accumulated_time / static_cast<double>(run.iterations);
        const auto compteur = [&](const char* nom) {
            const auto trouve = run.counters.find(nom);
            // A missing counter reads as 0, so a benchmark without `cpu_s` keeps a best processor
            // time of 0.
            return trouve == run.counters.end() ? 0.0 : trouve->second.value;
        };
        // While `vu` is false, the first run sets every value.
        if (!meilleur.vu || secondes < meilleur.secondes)
            meilleur.secondes = secondes;
        if (!meilleur.vu || compteur("cpu_s") < meilleur.cpu)
            meilleur.cpu = compteur("cpu_s");
        meilleur.pic_mio = std::max(meilleur.pic_mio, compteur("rss_peak_MiB"));
        meilleur.vu = true;
    }
}

const TRapporteur::TMeilleur* TRapporteur::meilleur(const std::string& nom) const {
    const auto trouve = meilleurs.find(nom);
    return trouve == meilleurs.end() ? nullptr : &trouve->second;
}
