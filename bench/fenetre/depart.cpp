/*
 * Start-up steps shared by the window benchmarks. Each main calls initialise_benchmark before
 * reading its own options, then starts the X server, sets the platform, makes the QApplication and
 * applies the settings.
 */
#include "bench/fenetre/depart.h"

#include "window/TSortiesFenetre.h"
#include "window/boucle_evenements.h"
#include "window/textes.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

// Takes everything after the last '|'; with no '|', npos + 1 wraps to 0 and the whole text is
// taken.
const std::string masques_video =
    std::string(filtre_demarrage).substr(std::string(filtre_demarrage).rfind('|') + 1);

bool option_entiere(const std::string& argument, const std::string& nom, int& cible) {
    if (argument.rfind(nom, 0) != 0)
        return false;
    // A non-number or a 0 after the name gives 0 from atoi, so the option is refused.
    cible = std::atoi(argument.c_str() + nom.size());
    return cible > 0;
}

void initialise_benchmark(int& argc, char**& argv) {
    // Kept for the life of the program: Google Benchmark keeps pointers to
    // the arguments.
    static std::vector<char*> arguments;
    static std::string option;
    arguments.assign(argv, argv + argc);
    const std::string entrelace = "--benchmark_enable_random_interleaving";
    bool dit = false;
    for (const char* argument : arguments)
        dit = dit || std::string(argument).rfind(entrelace, 0) == 0;
    option = entrelace + "=true";
    // Inserted after argv[0] so the program name stays first; an explicit setting on the command
    // line wins.
    if (!dit)
        arguments.insert(arguments.begin() + 1, option.data());
    // The null entry ends argv as C expects; argc leaves it out.
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

void annonce_affichage(const TServeurX& serveur) {
    std::cout << "Display " << serveur.affichage()
              << (serveur.demarre_ici() ? " (Xvfb started for this run)" : "") << "\n";
}

void plateforme_du_programme() {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    choisit_boucle_evenements();
}

void reglages_du_programme() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "");
    TSortiesFenetre::pause_du_run = [](int) {};
}
