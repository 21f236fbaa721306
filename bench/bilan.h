#pragma once
// The summary printed after the benchmarks: time of one walk of the tree,
// entries per second and the ratio of each benchmark to the floor, computed
// from the times measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

struct TBancDecrit {
    std::string nom;     // the name the benchmark is registered under
    std::string libelle; // its line in the summary
    int parcours;        // walks of the whole tree in one iteration
    double objectif;     // most allowed against the floor; 0 for none
    // A benchmark whose whole iteration this one's is compared with (the
    // one-mask walk for the 13 masks); empty for none.
    std::string compare_a;
};

// Prints every run as the console reporter does, and keeps for each
// benchmark its best repetition: on a shared machine the least disturbed
// one is the nearest to the cost of the code.
class TRapporteurBilan final : public benchmark::ConsoleReporter {
public:
    // The first benchmark of `bancs` is the floor.
    TRapporteurBilan(std::vector<TBancDecrit> bancs, std::int64_t entrees, bool couleur);

    void ReportRuns(const std::vector<Run>& runs) override;

    void imprime_bilan(std::ostream& sortie) const;

private:
    struct TMeilleur {
        double reel = 0; // seconds per iteration
        double cpu = 0;
        int reprises = 0;
    };

    std::vector<TBancDecrit> bancs;
    std::int64_t entrees;
    std::map<std::string, TMeilleur> meilleurs;
};
