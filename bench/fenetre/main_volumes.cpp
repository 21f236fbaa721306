// bench_volumes: the program as the user runs it, on the volumes users keep
// their videos on. Whole runs of "Traiter" through the window on the xcb
// platform (under Xvfb when no display is set), against find and fdfind on
// the same volume in the same run:
//  - a share: a FUSE pass-through of a tree that answers every request
//    late (tests/outils/fs_lent, "delai MS"), as a network share does;
//  - a GVFS share as the desktop's file manager mounts a NAS: smbd on
//    127.0.0.1, a session bus, gvfsd and `gio mount smb://127.0.0.1/films`,
//    walked through its gvfsd-fuse folder, warm and mounted again before
//    each timed iteration, its link delayed by relais_lent (TCP) when asked;
//  - cold drives: loop images formatted NTFS (ntfs-3g), exFAT (exfat-fuse)
//    and ext4, holding the folders and names of a tree, remounted with the
//    kernel's caches dropped before every timed iteration.
// A volume whose tools are missing is skipped with the reason.
#include "bench/arbre.h"
#include "bench/fenetre/bancs_fenetre.h"
#include "bench/fenetre/collection.h"
#include "bench/fenetre/depart.h"
#include "bench/fenetre/rapporteur.h"
#include "bench/fenetre/serveur_x.h"
#include "bench/fenetre/sshfs.h"
#include "bench/fenetre/volumes.h"
#include "montage_lent.h"
#include "partage_gvfs.h"
#include "platform/chemins/chemins.h"
#include "platform/parcours/enumeration_gio.h"
#include "window/TForm1.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TOptions {
    int partage = 100;   // folders of the share's tree (the least the generator makes)
    int lecteurs = 2500; // folders of the drives' tree
    int sshfs = 2500;    // folders of the sshfs share's tree
    int gvfs = 100;      // folders of the GVFS share's tree
    int delai = 10;      // ms the share holds each request, sshfs's link each way
    int delai_us = 0;    // sshfs's link each way in microseconds, when given
    // Films of the video collection copied to each drive (collection.h);
    // 0: none.
    int films = 5000;
    int tours = 1;
    int reprises = 3;
    std::string volumes = "share,sshfs,gvfs,ntfs,exfat,ext4";
};

bool lit_options(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto valeur = [&](const std::string& nom, int& cible) {
            return option_entiere(argument, nom, cible);
        };
        // No delay: the GVFS share without the relay.
        if (argument == "--delai=0")
            options.delai = 0;
        else if (argument.rfind("--volumes=", 0) == 0)
            options.volumes = argument.substr(10);
        else if (argument.rfind("--films=", 0) == 0)
            options.films = std::atoi(argument.c_str() + 8); // 0: no collection
        else if (!valeur("--partage=", options.partage) &&
                 !valeur("--lecteurs=", options.lecteurs) && !valeur("--sshfs=", options.sshfs) &&
                 !valeur("--gvfs=", options.gvfs) && !valeur("--delai=", options.delai) &&
                 !valeur("--delai_us=", options.delai_us) && !valeur("--tours=", options.tours) &&
                 !valeur("--reprises=", options.reprises))
            return false;
    }
    return true;
}

bool demande(const TOptions& options, const std::string& volume) {
    return ("," + options.volumes + ",").find("," + volume + ",") != std::string::npos;
}

bool programme_present(const char* nom) {
    return std::system(("command -v " + std::string(nom) + " > /dev/null 2>&1").c_str()) == 0;
}

// The tree of `dossiers` folders no video mask lists (see bench_fenetre),
// made once under the benchmark's folder.
std::string prepare_arbre_volume(const std::string& dossier, int dossiers) {
    const std::string arbre = dossier + "/arbre-" + std::to_string(dossiers);
    std::filesystem::create_directories(dossier);
    prepare_arbre(arbre, dossiers, false);
    return arbre;
}

// A volume's window and what it is measured on; the window goes before the
// mount it shows.
struct TVolume {
    std::string nom;
    TLieux lieux;
    std::unique_ptr<TForm1> fenetre;
};

std::unique_ptr<TForm1> ouvre_fenetre(const std::string& nom, const std::string& racine) {
    const std::string programme =
        prepare_programme(std::string(KORVEX_BENCH_PROGRAMMES) + "/" + nom, chemin_windows(racine));
    auto fenetre = std::make_unique<TForm1>(programme);
    fenetre->show();
    while (fenetre->windowHandle() == nullptr || !fenetre->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return fenetre;
}

void enregistre(TVolume& volume, const TOptions& options, bool treize, const TAvant& avant) {
    const auto regle = [&](benchmark::internal::Benchmark* banc) {
        banc->Iterations(options.tours)
            ->Repetitions(options.reprises)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    const std::string& racine = volume.lieux.arbre;
    regle(benchmark::RegisterBenchmark(
        (volume.nom + "/find").c_str(), [racine, avant](benchmark::State& etat) {
            banc_commande(etat, {"find", racine, "-printf", "%s %y %p\n"}, avant);
        }));
    // -HI: hidden names and ignore files as find sees them; -S reads every
    // file's size, as find -printf %s and the walk do.
    if (programme_present("fdfind"))
        regle(benchmark::RegisterBenchmark(
            (volume.nom + "/fdfind_j32").c_str(), [racine, avant](benchmark::State& etat) {
                banc_commande(etat, {"fdfind", "-HI", "-j32", "-S", "-100g", ".", racine}, avant);
            }));
    // Names only: the least a walk of the names costs with fdfind.
    if (programme_present("fdfind"))
        regle(benchmark::RegisterBenchmark(
            (volume.nom + "/fdfind_HI").c_str(), [racine, avant](benchmark::State& etat) {
                banc_commande(etat, {"fdfind", "-H", "-I", ".", racine}, avant);
            }));
    // Without -HI: the trees hold no hidden names nor ignore files, so it
    // walks the same entries, every file's size read.
    if (programme_present("fdfind"))
        regle(benchmark::RegisterBenchmark(
            (volume.nom + "/fdfind_j32_S").c_str(), [racine, avant](benchmark::State& etat) {
                banc_commande(etat, {"fdfind", "-j32", "-S", "-100g", ".", racine}, avant);
            }));
    // The floor, on the drives only: through a share it would take as long
    // as find.
    if (avant && volume.nom != "sshfs" && volume.nom.rfind("gvfs", 0) != 0 &&
        volume.lieux.exclus == 0)
        regle(benchmark::RegisterBenchmark((volume.nom + "/floor").c_str(), banc_plancher,
                                           &volume.lieux, avant));
    if (volume.lieux.exclus == 0)
        regle(benchmark::RegisterBenchmark((volume.nom + "/window/one_mask").c_str(),
                                           banc_run_fenetre, volume.fenetre.get(), &volume.lieux,
                                           std::string("*.mkv"), avant));
    if (treize)
        regle(benchmark::RegisterBenchmark((volume.nom + "/window/13_masks").c_str(),
                                           banc_run_fenetre, volume.fenetre.get(), &volume.lieux,
                                           masques_video, avant));
}

void imprime_bilan(const TRapporteur& rapporteur, const std::vector<TVolume*>& volumes) {
    std::printf("\nSummary: best repetition of each, ms real (ms CPU); nothing listed\n");
    std::printf("%-12s %8s %8s %17s %17s %17s %17s %17s %17s %17s %7s %7s %7s %7s %7s\n", "volume",
                "entries", "folders", "find", "fdfind -HI -S", "fdfind -H -I", "fdfind -S", "floor",
                "window, 1 mask", "window, 13", "1/find", "1/fdHI", "1/fdS", "13/fdS", "13/1");
    for (const TVolume* volume : volumes) {
        const auto cellule = [&](const std::string& banc) {
            char texte[32] = "-";
            if (const TRapporteur::TMeilleur* m = rapporteur.meilleur(volume->nom + "/" + banc))
                std::snprintf(texte, sizeof texte, "%.0f (%.0f)", m->secondes * 1e3, m->cpu * 1e3);
            return std::string(texte);
        };
        const auto rapport = [&](const std::string& banc, const std::string& reference) {
            char texte[16] = "-";
            const TRapporteur::TMeilleur* m = rapporteur.meilleur(volume->nom + "/" + banc);
            const TRapporteur::TMeilleur* r = rapporteur.meilleur(volume->nom + "/" + reference);
            if (m != nullptr && r != nullptr && r->secondes > 0)
                std::snprintf(texte, sizeof texte, "%.2f", m->secondes / r->secondes);
            return std::string(texte);
        };
        std::printf("%-12s %8lld %8lld %17s %17s %17s %17s %17s %17s %17s %7s %7s %7s %7s %7s\n",
                    volume->nom.c_str(), static_cast<long long>(volume->lieux.compte.entrees),
                    static_cast<long long>(volume->lieux.compte.dossiers), cellule("find").c_str(),
                    cellule("fdfind_j32").c_str(), cellule("fdfind_HI").c_str(),
                    cellule("fdfind_j32_S").c_str(), cellule("floor").c_str(),
                    cellule("window/one_mask").c_str(), cellule("window/13_masks").c_str(),
                    rapport("window/one_mask", "find").c_str(),
                    rapport("window/one_mask", "fdfind_HI").c_str(),
                    rapport("window/one_mask", "fdfind_j32_S").c_str(),
                    rapport("window/13_masks", "fdfind_j32_S").c_str(),
                    rapport("window/13_masks", "window/one_mask").c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    initialise_benchmark(argc, argv);
    TOptions options;
    if (!lit_options(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " [benchmark options] [--volumes=share,sshfs,gvfs,ntfs,exfat,ext4] "
                     "[--partage=N] [--sshfs=N] [--gvfs=N] [--lecteurs=N] [--delai=MS] "
                     "[--delai_us=US] [--films=N] [--tours=N] "
                     "[--reprises=N]\n";
        return 2;
    }
    const std::string dossier = std::filesystem::absolute(KORVEX_BENCH_VOLUMES).string();

    try {
        TServeurX serveur;
        annonce_affichage(serveur);
        plateforme_du_programme();
        int argc_qt = 1;
        QApplication application(argc_qt, argv);
        reglages_du_programme();
        if (!programme_present("fdfind"))
            std::cout << "fdfind is missing (Debian package fd-find): its figures are skipped\n";

        // The mounts outlive the windows that show them (declared first,
        // ended last), and are taken down however the run ends.
        std::unique_ptr<TMontageLent> partage;
        std::unique_ptr<TPartageSshfs> sshfs;
        std::unique_ptr<TPartageGvfs> gvfs;
        std::vector<std::unique_ptr<TVolumeBoucle>> lecteurs;
        std::vector<std::unique_ptr<TVolume>> volumes;

        if (demande(options, "share")) {
            const std::string arbre = prepare_arbre_volume(dossier, options.partage);
            partage = std::make_unique<TMontageLent>(arbre);
            auto volume = std::make_unique<TVolume>();
            volume->nom = "share";
            volume->lieux.arbre = partage->point();
            // Counted on the tree itself: through the share it would take
            // as long as a walk.
            volume->lieux.compte = parcours_nu(arbre);
            volume->fenetre = ouvre_fenetre("share", partage->point());
            partage->mode("delai " + std::to_string(options.delai));
            std::cout << "share: " << arbre << " through fs_lent on " << partage->point()
                      << ", every request held " << options.delai << " ms, "
                      << volume->lieux.compte.entrees << " entries\n";
            enregistre(*volume, options, true, {});
            volumes.push_back(std::move(volume));
        }
        if (demande(options, "sshfs")) {
            if (const std::string pourquoi = sshfs_indisponible(); !pourquoi.empty()) {
                std::cout << "sshfs: skipped, " << pourquoi << "\n";
            } else {
                const std::string arbre = prepare_arbre_volume(dossier, options.sshfs);
                const long lien_us =
                    options.delai_us > 0 ? options.delai_us : 1000L * options.delai;
                sshfs = std::make_unique<TPartageSshfs>(arbre, dossier + "/sshfs", lien_us);
                auto volume = std::make_unique<TVolume>();
                volume->nom = "sshfs";
                volume->lieux.arbre = sshfs->point();
                volume->lieux.compte = parcours_nu(arbre);
                volume->fenetre = ouvre_fenetre("sshfs", sshfs->point());
                std::cout << "sshfs: " << arbre << " on " << sshfs->point() << ", " << lien_us
                          << " us each way, " << volume->lieux.compte.entrees << " entries\n";
                TPartageSshfs* montage = sshfs.get();
                enregistre(*volume, options, true, [montage] { montage->refroidit(); });
                volumes.push_back(std::move(volume));
            }
        }
        if (demande(options, "gvfs")) {
            if (const std::string pourquoi = TPartageGvfs::indisponible(); !pourquoi.empty()) {
                std::cout << "gvfs: skipped, " << pourquoi << "\n";
            } else {
                const std::string arbre = prepare_arbre_volume(dossier, options.gvfs);
                const long lien_us =
                    options.delai_us > 0 ? options.delai_us : 1000L * options.delai;
                gvfs = std::make_unique<TPartageGvfs>(arbre, lien_us, KORVEX_RELAIS_LENT);
                TPartageGvfs* montage = gvfs.get();
                // Warm, then mounted again before each timed iteration.
                for (const bool froid : {false, true}) {
                    auto volume = std::make_unique<TVolume>();
                    volume->nom = froid ? "gvfs_cold" : "gvfs";
                    volume->lieux.arbre = gvfs->point();
                    volume->lieux.compte = parcours_nu(arbre);
                    volume->fenetre = ouvre_fenetre(volume->nom, gvfs->point());
                    enregistre(*volume, options, false,
                               froid ? TAvant([montage] { montage->remonte(); }) : TAvant{});
                    volumes.push_back(std::move(volume));
                }
                std::cout << "gvfs: " << arbre << " as " << gvfs->uri() << " on " << gvfs->point()
                          << ", " << lien_us << " us each way, "
                          << volumes.back()->lieux.compte.entrees << " entries\n";
            }
        }
        for (TSorteVolume sorte : {TSorteVolume::ntfs, TSorteVolume::exfat, TSorteVolume::ext4}) {
            const std::string nom = nom_volume(sorte);
            if (!demande(options, nom))
                continue;
            if (const std::string pourquoi = volume_indisponible(sorte); !pourquoi.empty()) {
                std::cout << nom << ": skipped, " << pourquoi << "\n";
                continue;
            }
            const std::string arbre = prepare_arbre_volume(dossier, options.lecteurs);
            std::string marque;
            std::getline(std::ifstream(arbre + ".marque"), marque);
            const auto debut = std::chrono::steady_clock::now();
            lecteurs.push_back(std::make_unique<TVolumeBoucle>(sorte, dossier, arbre, marque));
            TVolumeBoucle* lecteur = lecteurs.back().get();
            auto volume = std::make_unique<TVolume>();
            volume->nom = nom;
            volume->lieux.arbre = lecteur->point();
            // Counted on the drive: a name the file system refused is not
            // there.
            volume->lieux.compte = parcours_nu(lecteur->point());
            volume->fenetre = ouvre_fenetre(nom, lecteur->point());
            std::cout
                << nom << ": " << lecteur->point() << " ready in "
                << std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count()
                << " s, " << volume->lieux.compte.entrees << " entries\n";
            enregistre(*volume, options, false, [lecteur] { lecteur->refroidit(); });
            volumes.push_back(std::move(volume));
            if (options.films > 0) {
                // The video collection on a drive of its own of the same
                // kind: 13 masks, the films kept and excluded by the floor.
                const std::string films = dossier + "/collection-" + std::to_string(options.films);
                const std::int64_t nb_films = prepare_collection(films, options.films).films;
                std::string marque_films;
                std::getline(std::ifstream(films + ".marque"), marque_films);
                lecteurs.push_back(std::make_unique<TVolumeBoucle>(sorte, dossier + "/collection",
                                                                   films, marque_films));
                TVolumeBoucle* lecteur_films = lecteurs.back().get();
                auto video = std::make_unique<TVolume>();
                video->nom = nom + "_video";
                video->lieux.arbre = lecteur_films->point();
                video->lieux.compte = parcours_nu(lecteur_films->point());
                video->lieux.exclus = nb_films;
                video->fenetre = ouvre_fenetre(video->nom, lecteur_films->point());
                arme_plancher(video->fenetre.get());
                std::cout << video->nom << ": " << lecteur_films->point() << ", "
                          << video->lieux.compte.entrees << " entries, " << nb_films << " films\n";
                enregistre(*video, options, true, [lecteur_films] { lecteur_films->refroidit(); });
                volumes.push_back(std::move(video));
            }
        }

        TRapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        std::vector<TVolume*> liste;
        for (auto& volume : volumes)
            liste.push_back(volume.get());
        imprime_bilan(rapporteur, liste);
        if (gvfs)
            std::printf("Folders listed through GIO, all runs together: %zu\n",
                        dossiers_lus_par_gio());
        benchmark::Shutdown();
    } catch (const TErreurArbre& erreur) {
        std::cerr << "cannot make the tree: " << erreur.message << "\n";
        return 1;
    } catch (const std::exception& erreur) {
        std::cerr << erreur.what() << "\n";
        return 1;
    }
    return 0;
}
