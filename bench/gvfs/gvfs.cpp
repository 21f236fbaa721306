// bench_gvfs: how quickly a GVFS SMB share (smbd on 127.0.0.1, gvfsd, gio
// mount) gives a tree's entries: every folder listed through GIO
// (g_file_enumerate_children on its smb:// location, named by its FUSE path
// as the program names it, with the name, type,
// size and link attributes the walk needs), against readdir and a statx of
// each entry through the share's gvfsd-fuse folder, as any walker of the
// path does; one thread, or 32 taking folders as they come. Warm, and with
// the share mounted again before each timed walk (`cold`).
//
//   bench_gvfs [benchmark options] [--dossiers=N] [--delai_us=US] [--reprises=N]
#include "bench/arbre.h"
#include "partage_gvfs.h"

#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<TPartageGvfs> partage;
// Folders GIO failed to list, read through the FUSE path.
std::atomic<long> replis{0};

constexpr const char* attributs = G_FILE_ATTRIBUTE_STANDARD_NAME
    "," G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
    "," G_FILE_ATTRIBUTE_STANDARD_IS_SYMLINK;

// One folder: its entries counted, its sub-folders' locations given.
using TLecture = void (*)(const std::string&, std::vector<std::string>&, long&);

void lit_fuse(const std::string& dossier, std::vector<std::string>& sous, long& entrees) {
    const int fd = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* d = fdopendir(fd);
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        ++entrees;
        struct statx sx {};
        if (statx(fd, e->d_name, 0, STATX_TYPE | STATX_SIZE | STATX_INO, &sx) == 0 &&
            S_ISDIR(sx.stx_mode))
            sous.push_back(dossier + "/" + e->d_name);
    }
    closedir(d);
}

void lit_gio(const std::string& dossier, std::vector<std::string>& sous, long& entrees) {
    // As the program asks: by the FUSE path, which GIO maps to the share's
    // location (smb://...) and asks the share's daemon for. A folder GIO
    // cannot list is read through the FUSE path, as the program does
    // (counted: after a remount in the same process GIO may keep asking
    // the share's former daemon).
    GFile* f = g_file_new_for_path(dossier.c_str());
    GFileEnumerator* en =
        g_file_enumerate_children(f, attributs, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (en == nullptr) {
        g_object_unref(f);
        ++replis;
        lit_fuse(dossier, sous, entrees);
        return;
    }
    if (en != nullptr) {
        while (GFileInfo* i = g_file_enumerator_next_file(en, nullptr, nullptr)) {
            ++entrees;
            if (g_file_info_get_file_type(i) == G_FILE_TYPE_DIRECTORY) {
                sous.push_back(dossier + "/" + g_file_info_get_name(i));
            }
            g_object_unref(i);
        }
        g_object_unref(en);
    }
    g_object_unref(f);
}

// The whole tree from `racine`, `fils` threads taking folders as they come.
long parcours(const std::string& racine, int fils, TLecture lecture) {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> a_lire{racine};
    int actifs = 0;
    std::atomic<long> entrees{0};
    const auto travail = [&] {
        std::unique_lock verrou(m);
        for (;;) {
            cv.wait(verrou, [&] { return !a_lire.empty() || actifs == 0; });
            if (a_lire.empty())
                return;
            const std::string dossier = std::move(a_lire.back());
            a_lire.pop_back();
            ++actifs;
            verrou.unlock();
            std::vector<std::string> sous;
            long n = 0;
            lecture(dossier, sous, n);
            entrees += n;
            verrou.lock();
            --actifs;
            for (std::string& s : sous)
                a_lire.push_back(std::move(s));
            cv.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < fils; ++i)
        threads.emplace_back(travail);
    for (std::thread& t : threads)
        t.join();
    return entrees;
}

void banc(benchmark::State& etat, bool gio, bool froid, long attendues) {
    const int fils = static_cast<int>(etat.range(0));
    const std::string& racine = partage->point();
    for (auto _ : etat) {
        if (froid) {
            etat.PauseTiming();
            partage->remonte();
            etat.ResumeTiming();
        }
        const long avant = replis;
        const long n = parcours(racine, fils, gio ? lit_gio : lit_fuse);
        etat.counters["fuse_fallbacks"] = static_cast<double>(replis - avant);
        if (n != attendues)
            etat.SkipWithError(
                ("entries " + std::to_string(n) + ", expected " + std::to_string(attendues))
                    .c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int dossiers = 100;
    long delai_us = 0;
    int reprises = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--dossiers=", 0) == 0)
            dossiers = std::atoi(a.c_str() + 11);
        else if (a.rfind("--delai_us=", 0) == 0)
            delai_us = std::atol(a.c_str() + 11);
        else if (a.rfind("--reprises=", 0) == 0)
            reprises = std::atoi(a.c_str() + 11);
        else {
            std::cerr << "usage: " << argv[0]
                      << " [benchmark options] [--dossiers=N] [--delai_us=US] [--reprises=N]\n";
            return 2;
        }
    }
    if (const std::string pourquoi = TPartageGvfs::indisponible(); !pourquoi.empty()) {
        std::cerr << "no GVFS share here: " << pourquoi << "\n";
        return 1;
    }
    const std::string arbre = std::string(KORVEX_BENCH_GVFS) + "-" + std::to_string(dossiers);
    try {
        prepare_arbre(arbre, dossiers, false);
    } catch (const TErreurArbre& erreur) {
        std::cerr << "cannot make the tree " << arbre << ": " << erreur.message << "\n";
        return 1;
    }
    long attendues = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(arbre)) {
        (void)e;
        ++attendues;
    }
    try {
        partage = std::make_unique<TPartageGvfs>(arbre, delai_us, KORVEX_RELAIS_LENT);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "share " << partage->uri() << " on " << partage->point() << ", " << delai_us
              << " us each way, " << attendues << " entries\n";
    for (const bool froid : {false, true})
        for (const bool gio : {true, false}) {
            const std::string nom = std::string(gio ? "gio" : "fuse") + (froid ? "/cold" : "/warm");
            benchmark::RegisterBenchmark(nom.c_str(), banc, gio, froid, attendues)
                ->Arg(1)
                ->Arg(32)
                ->Iterations(1)
                ->Repetitions(reprises)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    partage.reset();
    return 0;
}
