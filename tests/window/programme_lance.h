#pragma once
// The program itself started as a user starts it from a terminal with no
// display: the tests of its command line run it and read what it wrote.
#include <string>
#include <sys/types.h>
#include <vector>

struct TResultat {
    int code = -1;
    std::string sortie;
    std::string erreur;
};

// The environment of this process without any display, and with `en_plus`
// ("NOM=valeur") over it.
std::vector<std::string> environnement_sans_affichage(const std::vector<std::string>& en_plus);

// The program started with `arguments`, its standard output into the file
// `sortie`, its standard error into `erreur` (a file name, or a descriptor
// when `erreur_fd` >= 0), in the folder `travail` when one is given; -1
// when it could not be started.
pid_t demarre(const std::string& programme, const std::vector<std::string>& arguments,
              const std::vector<std::string>& en_plus, const std::string& sortie,
              const std::string& erreur, int erreur_fd = -1, const std::string& travail = "");

// The exit code of the program, 128 and the signal's number when a signal
// ended it.
int attend_fin(pid_t pid);

// The program run to its end, with what it wrote on its two outputs.
TResultat lance(const std::vector<std::string>& arguments,
                const std::vector<std::string>& en_plus = {},
                const std::string& programme = KORVEX_PROGRAMME, const std::string& travail = "");
