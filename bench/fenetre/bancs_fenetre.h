#pragma once
// The benchmarks of the window benchmark program. Each times what a user
// waits for, in real time: the window's work is shared with the display
// server, and the commands compared with it are other processes.
#include "bench/parcours_nu.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm1;

struct TLieux {
    std::string arbre;            // host path of the tree no video mask lists
    TCompteParcours compte;       // what the floor found in it
    std::string dossier;          // host path of the folder of 100,000 files
    std::string programme_run;    // Windows path of the program file of the run window
    std::string programme_depart; // the same, whose ~korvex.rep names the big folder
    // Files a run of the tree keeps and excludes under the size floor (a
    // video collection's films); 0 for a tree where nothing is kept.
    std::int64_t exclus = 0;
};

// What each iteration does before its timed part (remount a drive, drop the
// caches); nothing when empty.
using TAvant = std::function<void()>;

// A command, output thrown away; its wall clock and its own processor time.
void banc_commande(benchmark::State& etat, const std::vector<std::string>& commande,
                   const TAvant& avant = {});
// find TREE -printf '%s %y %p\n', output thrown away.
void banc_find(benchmark::State& etat, const TLieux* lieux);
// fdfind -H -I . TREE (names only), and fdfind -j32 -S -100g . TREE (every
// file's size read), output thrown away.
void banc_fdfind_noms(benchmark::State& etat, const TLieux* lieux);
void banc_fdfind_tailles(benchmark::State& etat, const TLieux* lieux);
// The floor walk of the tree (readdir, fstatat).
void banc_plancher(benchmark::State& etat, const TLieux* lieux, TAvant avant = {});
// A whole "Traiter" of the window with the mask text `masques`: from the
// click to the result box, the two pauses of a run left out. Fails unless
// the walk went through the whole tree once per mask, listed nothing and
// excluded `lieux->exclus` files under the size floor. Counter
// "rss_peak_MiB": the peak resident set of the run over the idle window's.
void banc_run_fenetre(benchmark::State& etat, TForm1* fenetre, const TLieux* lieux,
                      std::string masques, TAvant avant = {});
// The window made, shown and drawn, its start folder the big one.
void banc_demarrage(benchmark::State& etat, const TLieux* lieux);
// The file list opening the big folder, mask "*.*".
void banc_liste_fichiers(benchmark::State& etat, const TLieux* lieux);
// ls -l of the big folder, output thrown away.
void banc_ls(benchmark::State& etat, const TLieux* lieux);

// Checks the size floor ("Limiter selon la limite inférieure de " 10 Mo) of
// a window that walks a video collection: its empty films are kept, their
// sizes read, and each is excluded rather than listed.
void arme_plancher(TForm1* fenetre);

// Makes the folder of 100,000 files once; a marker beside it says it is
// complete.
void prepare_dossier_100000(const std::string& hote);
// Writes ~korvex.rep naming `rep` in the folder, and gives the Windows path
// of a program file "korvex" there.
std::string prepare_programme(const std::string& dossier_hote, const std::string& rep);
