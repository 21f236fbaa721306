// bench_fenetre: the program as the user runs it. Whole runs of "Traiter"
// through the window on the xcb platform (under Xvfb when no display is set),
// against find and the floor walk of the same tree; start-up and the file
// list in a folder of 100,000 files, against ls -l of that folder; the peak
// memory of a run. Every figure of the summary comes from this one run.
#include "bench/arbre.h"
#include "bench/fenetre/bancs_fenetre.h"
#include "bench/fenetre/collection.h"
#include "bench/fenetre/depart.h"
#include "bench/fenetre/formes.h"
#include "bench/fenetre/rapporteur.h"
#include "bench/fenetre/serveur_x.h"
#include "platform/chemins/chemins.h"
#include "window/TForm1.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Defaults for a run; lit_options overwrites them from the command line, and arbre must stay
// non-empty.
struct TOptions {
    // Default tree path comes from the build; --arbre replaces it.
    std::string arbre = KORVEX_BENCH_ARBRE_SANS_VIDEO;
    // Folders of the main tree, passed to prepare_arbre.
    int dossiers = 20000;
    // Iterations per repetition and repetitions per benchmark; the summary keeps the best
    // repetition.
    int tours = 1;
    int reprises = 3;
    // Where to make the trees of odd shapes (formes.h), a tmpfs; not run
    // when empty.
    std::string formes;
    // Films of the video collection (collection.h); 0: not run.
    int films = 40000;
};

// Reads the arguments that benchmark::Initialize left, so Google Benchmark's own flags never reach
// here. Path options are taken as written, and --films goes through atoi (a non-number gives 0, no
// collection). The other counts must be positive; any other argument makes it return false, and
// main then prints the usage.
bool lit_options(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Binds the current argument so each numeric option is tried in turn until one matches.
        const auto valeur = [&](const std::string& nom, int& cible) {
            return option_entiere(argument, nom, cible);
        };
        // The offsets 8 and 9 are the lengths of "--arbre=" and "--formes=".
        if (argument.rfind("--arbre=", 0) == 0)
            options.arbre = argument.substr(8);
        else if (argument.rfind("--formes=", 0) == 0)
            options.formes = argument.substr(9);
        else if (argument.rfind("--films=", 0) == 0)
            options.films = std::atoi(argument.c_str() + 8); // 0: no collection
        else if (!valeur("--dossiers=", options.dossiers) && !valeur("--tours=", options.tours) &&
                 !valeur("--reprises=", options.reprises))
            return false;
    }
    // "--arbre=" with nothing after it empties the path and is refused.
    return !options.arbre.empty();
}

// A tree of an odd shape, its own window (whose ~korvex.rep names it).
struct TFormeMesuree {
    TForme forme;
    TLieux lieux;
    // Held by pointer: the window's address is given to a benchmark, and the window stays put
    // while the vector grows.
    std::unique_ptr<TForm1> fenetre;
};

// Prints one row per shape from the best repetitions; a shape missing either its find run or its
// one-mask run prints "not run".
void imprime_formes(const TRapporteur& rapporteur, const std::vector<TFormeMesuree>& formes) {
    if (formes.empty())
        return;
    std::printf("\nOdd shapes (tmpfs), one mask (*.mkv), nothing listed: best repetition; "
                "peak RSS over the idle window, the largest\n");
    std::printf("%-42s %9s %9s %9s %9s %12s %9s %9s\n", "", "find ms", "run ms", "x find",
                "run CPU", "peak MiB", "x fd -HI", "x fd -S");
    for (const TFormeMesuree& f : formes) {
        // Benchmark names are the bench name, '/', then the shape's name, as registered in main.
        const TRapporteur::TMeilleur* find = rapporteur.meilleur("find/" + f.forme.nom);
        const TRapporteur::TMeilleur* run = rapporteur.meilleur("window/one_mask/" + f.forme.nom);
        if (find == nullptr || run == nullptr) {
            std::printf("%-42s %9s\n", f.forme.expose.c_str(), "not run");
            continue;
        }
        const auto rapport = [&](const std::string& banc) {
            const TRapporteur::TMeilleur* m = rapporteur.meilleur(banc + "/" + f.forme.nom);
            // Ratio of the run to an fdfind benchmark, 0 when fdfind was absent or measured
            // nothing; a run of 30 ms against 60 ms gives 0.50.
            return m != nullptr && m->secondes > 0 ? run->secondes / m->secondes : 0.0;
        };
        std::printf("%-42s %9.1f %9.1f %9.2f %9.1f %12.1f %9.2f %9.2f\n", f.forme.expose.c_str(),
                    find->secondes * 1e3, run->secondes * 1e3, run->secondes / find->secondes,
                    run->cpu * 1e3, run->pic_mio, rapport("fdfind_HI"), rapport("fdfind_j32_S"));
    }
}

void imprime_collection(const TRapporteur& rapporteur, const TLieux& lieux) {
    // No collection table without find/collection, which is registered only when --films was
    // positive.
    const TRapporteur::TMeilleur* find = rapporteur.meilleur("find/collection");
    if (find == nullptr)
        return;
    std::printf("\nVideo collection of %lld films (%lld entries, %lld folders), the films "
                "excluded under the size floor: best repetition, ms real (CPU), x find, "
                "x fdfind -j32 -S\n",
                static_cast<long long>(lieux.exclus), static_cast<long long>(lieux.compte.entrees),
                static_cast<long long>(lieux.compte.dossiers));
    // Feeds the last ratio column; that column is 0 on every row when fdfind is absent.
    const TRapporteur::TMeilleur* tailles = rapporteur.meilleur("fdfind_j32_S/collection");
    for (const char* nom : {"find/collection", "fdfind_HI/collection", "fdfind_j32_S/collection",
                            "window/one_mask/collection", "window/13_masks/collection"}) {
        const TRapporteur::TMeilleur* m = rapporteur.meilleur(nom);
        if (m == nullptr) {
            std::printf("%-32s %9s\n", nom, "not run");
            continue;
        }
        // The x find column divides by find/collection, which is non-null here since the function
        // returned otherwise.
        std::printf("%-32s %9.1f (%7.1f) %6.2f %6.2f\n", nom, m->secondes * 1e3, m->cpu * 1e3,
                    m->secondes / find->secondes,
                    tailles != nullptr ? m->secondes / tailles->secondes : 0.0);
    }
}

// Prints the main table: each line's best repetition and, where the line names a reference, its
// ratio to that reference in real and CPU time. It then prints the per-mask cost and the peak
// memory of the runs.
void imprime_bilan(const TRapporteur& rapporteur, const TLieux& lieux) {
    struct TLigne {
        const char* nom;
        const char* libelle;
        const char* reference; // the benchmark this one is compared with
        const char* objectif;
    };
    const TLigne lignes[] = {
        {"find", "find -printf '%s %y %p\\n'", "find", ""},
        {"fdfind_HI", "fdfind -H -I (names only)", "find", ""},
        {"fdfind_j32_S", "fdfind -j32 -S -100g (sizes)", "find", ""},
        {"floor", "floor: readdir + fstatat", "find", ""},
        {"window/one_mask", "window run, one mask (*.mkv)", "find", "<= 0.45 x find"},
        {"command_line/one_mask", "korvex --catalogue, one mask", "find", "<= 0.6 x find"},
        {"window/13_masks", "window run, 13 masks", "window/one_mask", "<= 1.2 x 1 mask"},
        {"window/startup_100000_files", "start-up, 100,000-file folder", "", ""},
        {"window/file_list_100000_files", "file list, 100,000-file folder", "ls_l",
         "<= 1.5 x ls -l"},
        {"ls_l", "ls -l of that folder", "ls_l", ""},
    };
    std::printf("\nSummary: best repetition of each; tree of %lld entries (%lld folders), "
                "nothing listed\n",
                static_cast<long long>(lieux.compte.entrees),
                static_cast<long long>(lieux.compte.dossiers));
    std::printf("%-32s %9s %9s %9s %9s %-9s %18s\n", "", "ms real", "ms CPU", "x (real)", "x (CPU)",
                "of", "target");
    for (const TLigne& ligne : lignes) {
        const TRapporteur::TMeilleur* mesure = rapporteur.meilleur(ligne.nom);
        if (mesure == nullptr) {
            std::printf("%-32s %9s\n", ligne.libelle, "not run");
            continue;
        }
        // An empty reference string (first character zero) means no ratio columns.
        const TRapporteur::TMeilleur* reference =
            *ligne.reference ? rapporteur.meilleur(ligne.reference) : nullptr;
        char reel[16] = "", cpu[16] = "";
        if (reference != nullptr) {
            std::snprintf(reel, sizeof reel, "%.2f", mesure->secondes / reference->secondes);
            // The CPU ratio is printed only when the reference used some CPU, so there is no
            // division by zero.
            if (reference->cpu > 0)
                std::snprintf(cpu, sizeof cpu, "%.2f", mesure->cpu / reference->cpu);
        }
        // The short name of the reference for the "of" column: "1 mask", "ls -l", "find", or
        // blank.
        const std::string de = std::string(ligne.reference) == "window/one_mask" ? "1 mask"
                               : std::string(ligne.reference) == "ls_l"          ? "ls -l"
                               : *ligne.reference                                ? "find"
                                                                                 : "";
        std::printf("%-32s %9.1f %9.1f %9s %9s %-9s %18s\n", ligne.libelle, mesure->secondes * 1e3,
                    mesure->cpu * 1e3, reel, cpu, de.c_str(), ligne.objectif);
    }
    const TRapporteur::TMeilleur* un = rapporteur.meilleur("window/one_mask");
    const TRapporteur::TMeilleur* treize = rapporteur.meilleur("window/13_masks");
    const TRapporteur::TMeilleur* find = rapporteur.meilleur("find");
    // For 13 masks at 650 ms against find at 100 ms, this prints 650 / 13 / 100 = 0.50.
    if (treize != nullptr && find != nullptr)
        std::printf("window run, 13 masks, per mask: %.2f x find (real)\n",
                    treize->secondes / 13 / find->secondes);
    // Peak resident memory of the run over that of the idle window, printed for each run that was
    // measured.
    for (auto [libelle, mesure] : {std::pair{"one mask", un}, std::pair{"13 masks", treize}})
        if (mesure != nullptr)
            std::printf("peak RSS of the run over the idle window, %s: %.1f MiB\n", libelle,
                        mesure->pic_mio);
}

} // namespace

// Reads the options, starts the display and Qt, and prepares the trees. It then opens one window
// per tree, registers every benchmark against them, runs them through the reporter and prints the
// tables from its best repetitions.
int main(int argc, char** argv) {
    // Comes first because Initialize removes its own flags from argc and argv, leaving lit_options
    // only the program's options.
    initialise_benchmark(argc, argv);
    TOptions options;
    if (!lit_options(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " [benchmark options] [--arbre=DIR] [--dossiers=N] [--tours=N] "
                     "[--reprises=N] [--formes=TMPFS_DIR] [--films=N]\n";
        return 2;
    }

    try {
        // Declared first in the block, so it is destroyed after the windows and the application.
        TServeurX serveur;
        annonce_affichage(serveur);
        // Must precede the QApplication, which reads QT_QPA_PLATFORM when it is made.
        plateforme_du_programme();
        // Qt sees only the program name, not the remaining options.
        int argc_qt = 1;
        QApplication application(argc_qt, argv);
        reglages_du_programme();

        TLieux lieux;
        // Real paths: find and ls given a link as the folder to read would
        // read the link alone.
        lieux.arbre = std::filesystem::weakly_canonical(options.arbre).string();
        lieux.dossier = std::filesystem::weakly_canonical(KORVEX_BENCH_DOSSIER).string();
        // Times the making of the tree and the folder, reported once.
        const auto debut = std::chrono::steady_clock::now();
        // Makes the main tree of options.dossiers folders, then the 100,000-file folder used by
        // the start-up and file-list benchmarks.
        prepare_arbre(lieux.arbre, options.dossiers, false);
        prepare_dossier_100000(lieux.dossier);
        std::cout << "Tree and folder ready in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count()
                  << " s\n";
        // Warm-up: the tree and the folder into the kernel's caches.
        lieux.compte = parcours_nu(lieux.arbre);
        // This folder is not counted, only warmed into the caches.
        parcours_nu(lieux.dossier);
        const std::string programmes = KORVEX_BENCH_PROGRAMMES;
        lieux.programme_run = prepare_programme(programmes + "/run", chemin_windows(lieux.arbre));
        lieux.programme_depart =
            prepare_programme(programmes + "/depart", chemin_windows(lieux.dossier));
        std::cout << "Tree " << lieux.arbre << ": " << lieux.compte.entrees << " entries, "
                  << lieux.compte.dossiers << " folders\n";

        // The main window, shown before the collection and shape windows and used by both
        // main-tree run benchmarks.
        TForm1 fenetre(lieux.programme_run);
        fenetre.show();
        // Waits, blocking on events, until the window is on screen, so no benchmark times its
        // first show.
        while (fenetre.windowHandle() == nullptr || !fenetre.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        // The video collection, its own window with the size floor on.
        TLieux collection;
        std::unique_ptr<TForm1> fenetre_collection;
        // The collection is set up only for a positive --films; with 0, collection stays empty and
        // its benchmarks and table are skipped.
        if (options.films > 0) {
            collection.arbre = std::filesystem::weakly_canonical(KORVEX_BENCH_COLLECTION).string();
            // exclus holds the film count, the files the size floor keeps out.
            collection.exclus = prepare_collection(collection.arbre, options.films).films;
            // Counted after it is made, for the entries and folders shown in the collection
            // header.
            collection.compte = parcours_nu(collection.arbre);
            collection.programme_run =
                prepare_programme(programmes + "/collection", chemin_windows(collection.arbre));
            fenetre_collection = std::make_unique<TForm1>(collection.programme_run);
            fenetre_collection->show();
            while (fenetre_collection->windowHandle() == nullptr ||
                   !fenetre_collection->windowHandle()->isExposed())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            arme_plancher(fenetre_collection.get());
            std::cout << "Collection " << collection.arbre << ": " << collection.compte.entrees
                      << " entries, " << collection.exclus << " films\n";
        }

        std::vector<TFormeMesuree> formes;
        if (!options.formes.empty()) {
            // One window per shape, opened now so that registration can hand out its address.
            for (const TForme& forme : prepare_formes(options.formes)) {
                TFormeMesuree& f = formes.emplace_back();
                f.forme = forme;
                f.lieux.arbre = forme.hote;
                f.lieux.compte = parcours_nu(forme.hote);
                f.lieux.programme_run = prepare_programme(programmes + "/forme-" + forme.nom,
                                                          chemin_windows(forme.hote));
                f.fenetre = std::make_unique<TForm1>(f.lieux.programme_run);
                f.fenetre->show();
                while (f.fenetre->windowHandle() == nullptr ||
                       !f.fenetre->windowHandle()->isExposed())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }

        // Gives every benchmark the same settings: fixed iterations and repetitions, manual time,
        // and results reported in ms.
        const auto regle = [&](benchmark::internal::Benchmark* banc) {
            banc->Iterations(options.tours)
                ->Repetitions(options.reprises)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        };
        // fdfind is looked up through the shell; without it, its benchmarks are not registered and
        // the tables show them as not run or 0.
        const bool fdfind = std::system("command -v fdfind >/dev/null 2>&1") == 0;
        regle(benchmark::RegisterBenchmark("find", banc_find, &lieux));
        if (fdfind) {
            regle(benchmark::RegisterBenchmark("fdfind_HI", banc_fdfind_noms, &lieux));
            regle(benchmark::RegisterBenchmark("fdfind_j32_S", banc_fdfind_tailles, &lieux));
        }
        regle(benchmark::RegisterBenchmark("floor", banc_plancher, &lieux, TAvant{}));
        regle(benchmark::RegisterBenchmark("window/one_mask", banc_run_fenetre, &fenetre, &lieux,
                                           std::string("*.mkv"), TAvant{}));
        // KORVEX_PROGRAMME becomes $0 in the shell and is exec'd with the rest as its arguments.
        regle(benchmark::RegisterBenchmark(
            "command_line/one_mask", banc_commande,
            // The result message goes with the output; the shell gives way to the program.
            std::vector<std::string>{"sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", KORVEX_PROGRAMME,
                                     "--catalogue", "--masques", "*.mkv", lieux.arbre},
            TAvant{}));
        // Same window and tree as the one-mask run, with the thirteen masks.
        regle(benchmark::RegisterBenchmark("window/13_masks", banc_run_fenetre, &fenetre, &lieux,
                                           masques_video, TAvant{}));
        regle(benchmark::RegisterBenchmark("window/startup_100000_files", banc_demarrage, &lieux));
        regle(benchmark::RegisterBenchmark("window/file_list_100000_files", banc_liste_fichiers,
                                           &lieux));
        regle(benchmark::RegisterBenchmark("ls_l", banc_ls, &lieux));
        // Registered only when the collection window was made, that is, for a positive --films.
        if (fenetre_collection) {
            regle(benchmark::RegisterBenchmark("find/collection", banc_find, &collection));
            if (fdfind) {
                regle(benchmark::RegisterBenchmark("fdfind_HI/collection", banc_fdfind_noms,
                                                   &collection));
                regle(benchmark::RegisterBenchmark("fdfind_j32_S/collection", banc_fdfind_tailles,
                                                   &collection));
            }
            regle(benchmark::RegisterBenchmark("window/one_mask/collection", banc_run_fenetre,
                                               fenetre_collection.get(), &collection,
                                               std::string("*.mkv"), TAvant{}));
            regle(benchmark::RegisterBenchmark("window/13_masks/collection", banc_run_fenetre,
                                               fenetre_collection.get(), &collection, masques_video,
                                               TAvant{}));
        }
        // Registration comes after the shapes loop: &f.lieux points into formes, which no longer
        // grows.
        for (TFormeMesuree& f : formes) {
            regle(
                benchmark::RegisterBenchmark(("find/" + f.forme.nom).c_str(), banc_find, &f.lieux));
            if (fdfind) {
                regle(benchmark::RegisterBenchmark(("fdfind_HI/" + f.forme.nom).c_str(),
                                                   banc_fdfind_noms, &f.lieux));
                regle(benchmark::RegisterBenchmark(("fdfind_j32_S/" + f.forme.nom).c_str(),
                                                   banc_fdfind_tailles, &f.lieux));
            }
            regle(benchmark::RegisterBenchmark(("window/one_mask/" + f.forme.nom).c_str(),
                                               banc_run_fenetre, f.fenetre.get(), &f.lieux,
                                               std::string("*.mkv"), TAvant{}));
        }

        // Collects the results that the three printers read after the run, each taking the best
        // repetition.
        TRapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        imprime_bilan(rapporteur, lieux);
        // With no collection, find/collection is absent and nothing prints.
        imprime_collection(rapporteur, collection);
        imprime_formes(rapporteur, formes);
        benchmark::Shutdown();
    } catch (const TErreurArbre& erreur) {
        std::cerr << "cannot make the tree: " << erreur.message << "\n";
        return 1;
    } catch (const std::exception& erreur) {
        // Any other failure, such as a file system error while preparing, ends with status 1.
        std::cerr << erreur.what() << "\n";
        return 1;
    }
    return 0;
}
