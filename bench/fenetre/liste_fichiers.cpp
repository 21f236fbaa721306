// bench_liste_fichiers: a folder of 100,000 files opened in the file list,
// with the mask "*.*" and with the thirteen video masks, and through the
// folder list (which reads the folder for its sub-folders, then the file
// list follows). Each must stay well under a second.
#include "platform/chemins.h"
#include "platform/enumeration.h"
#include "window/TDirectoryListBox.h"
#include "window/TFileListBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int nombre_fichiers = 100000;

const char* const extensions[] = {".mkv", ".avi", ".mp4", ".txt", ".jpg"};

// Makes the folder once; a marker file says it is complete.
void prepare_dossier(const std::string& hote) {
    const std::filesystem::path marque = hote + ".complet";
    if (std::filesystem::exists(marque))
        return;
    std::filesystem::remove_all(hote);
    std::filesystem::create_directories(hote + "/sous-dossier");
    for (int i = 0; i < nombre_fichiers; ++i) {
        char nom[64];
        std::snprintf(nom, sizeof nom, "/fichier %06d%s", i, extensions[i % 5]);
        std::ofstream(hote + nom);
    }
    std::ofstream{marque};
}

std::string dossier_windows;
std::string ailleurs_windows;

// The floor: the platform's enumeration of the folder, nothing kept.
void enumeration_seule(benchmark::State& etat) {
    for (auto _ : etat) {
        TEnumeration enumeration(dossier_windows);
        TEntreeRepertoire entree;
        int n = 0;
        while (enumeration.suivante(entree))
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

void liste_seule(benchmark::State& etat, const std::string& masque) {
    for (auto _ : etat) {
        etat.PauseTiming();
        TFileListBox liste(nullptr);
        liste.fixe_masque(masque);
        etat.ResumeTiming();
        liste.fixe_repertoire(dossier_windows);
        benchmark::DoNotOptimize(liste.nombre_elements());
    }
}

void par_la_liste_des_dossiers(benchmark::State& etat) {
    TDirectoryListBox dossiers(nullptr);
    TFileListBox fichiers(nullptr);
    dossiers.fixe_liste_fichiers(&fichiers);
    for (auto _ : etat) {
        etat.PauseTiming();
        dossiers.fixe_repertoire(ailleurs_windows);
        etat.ResumeTiming();
        dossiers.fixe_repertoire(dossier_windows);
        benchmark::DoNotOptimize(fichiers.nombre_elements());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc_qt = 1;
    QApplication application(argc_qt, argv);

    const std::string hote = std::filesystem::absolute(KORVEX_BENCH_DOSSIER).string();
    prepare_dossier(hote);
    dossier_windows = chemin_windows(hote);
    ailleurs_windows = chemin_windows(hote + "/sous-dossier");

    benchmark::RegisterBenchmark("floor/enumeration", enumeration_seule)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("file_list/mask_all", liste_seule, std::string("*.*"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "file_list/13_video_masks", liste_seule,
        std::string("*.mkv;*.avi;*.vob;*.mp4;*.flv;*.ts;*.asf;*.wmv;*.mov;*.mpg;*.rmvb;"
                    "*.webm;*.nrg"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("folder_list_then_file_list", par_la_liste_des_dossiers)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
