#pragma once
// The console report of the window benchmarks, keeping each benchmark's
// best repetition (the least disturbed on a shared machine) for the summary.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TRapporteur final : public benchmark::ConsoleReporter {
public:
    struct TMeilleur {
        double secondes = 0; // wall clock
        double cpu = 0;      // processor time (the command's, for another program)
        double pic_mio = 0;  // peak resident set over idle, the largest seen
        bool vu = false;
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // Null when the benchmark did not run, or failed in every repetition.
    const TMeilleur* meilleur(const std::string& nom) const;

private:
    std::map<std::string, TMeilleur> meilleurs;
};
