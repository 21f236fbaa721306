// The final list of a full run (1,050 lines, the clipboard's limit) kept as a
// file in each form, on the temporary folder: the whole store, flushed to
// the disk and renamed, as Ctrl+S does it.
#include "engine/fichier_catalogue.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> liste_complete() {
    std::vector<std::string> lignes;
    for (int i = 1; i <= 1050; ++i) {
        const std::string n = std::to_string(i);
        lignes.push_back(n + "\tC\t:\\home\\ana\\Vidéos\\\tSéries " + std::to_string(i % 37) +
                         "\tÉpisode " + n + " - l'été au bord de la mer\t.mkv\t" +
                         std::to_string(100 + i) + " Mo\t=LIEN_HYPERTEXTE(B" + n + "&C" + n + "&D" +
                         n + "&\"\\\"&E" + n + "&F" + n + ")");
    }
    return lignes;
}

void banc_catalogue(benchmark::State& state, const char* extension) {
    const std::vector<std::string> lignes = liste_complete();
    const std::string chemin = (std::filesystem::temp_directory_path() /
                                ("korvex-bench-" + std::to_string(getpid()) + "." + extension))
                                   .string();
    const TFormatCatalogue format = *format_du_fichier(chemin);
    for (auto _ : state) {
        enregistre_catalogue(chemin, format, lignes);
    }
    state.counters["octets"] = static_cast<double>(std::filesystem::file_size(chemin));
    std::filesystem::remove(chemin);
}

BENCHMARK_CAPTURE(banc_catalogue, xlsx, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(banc_catalogue, html, "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(banc_catalogue, tsv, "tsv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(banc_catalogue, ods, "ods")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
