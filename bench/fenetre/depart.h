#pragma once
// What both window benchmarks do before their benchmarks, as the program's
// own start does.
#include "bench/fenetre/serveur_x.h"

#include <string>

// The mask text of the filter entry "vidéo avi+mkx+vob+etc,,,", the last of
// the window's filter list: the 13 masks of the runs.
extern const std::string masques_video;

// An option `nom` followed by a positive whole number (`--tours=3`): true
// when `argument` is one, its number then in `cible`.
bool option_entiere(const std::string& argument, const std::string& nom, int& cible);

// Google Benchmark's options, the repetitions interleaved at random unless
// the command line says otherwise; `argc` and `argv` then hold what it left.
void initialise_benchmark(int& argc, char**& argv);

// Says on which display the windows show.
void annonce_affichage(const TServeurX& serveur);

// Before the QApplication is made: the platform and event loop of the
// program as users run it.
void plateforme_du_programme();

// Once the QApplication is made: the locale as the program takes it, and
// no pause within a run (the pauses hold the window still for two seconds:
// not the work of the walk).
void reglages_du_programme();
