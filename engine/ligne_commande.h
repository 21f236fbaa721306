#pragma once
// The arguments of `korvex --catalogue DOSSIER [DOSSIER...]`: the folders to
// catalogue, one option for each setting of the window, and where the
// catalogue goes.
#include "engine/reglages_demarrage.h"

#include <stdexcept>
#include <string>
#include <vector>

struct TLigneCommande {
    // The folders as given: host paths or Windows path texts ("C:\...").
    std::vector<std::string> dossiers;
    TValeursReglages reglages = reglages_demarrage();
    // "-" for the standard output, else a file named by its extension.
    std::string sortie = "-";
    // The 1050-entry limit of a list lifted.
    bool sans_limite = false;
    // --aide: the help and nothing else.
    bool aide = false;
    // --version: the program's name and version and nothing else.
    bool version = false;
};

// A command line that cannot be run; what() is the French message, which
// names the argument at fault.
class TErreurUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the arguments (the program's name left out) ask for the command
// line rather than the window.
bool demande_catalogue(const std::vector<std::string>& arguments);

// Whether the arguments ask for the help or the version alone (--aide,
// --help, -h, --version before any "--"), with or without --catalogue: they
// are answered with no window and no display.
bool demande_information(const std::vector<std::string>& arguments);

// Reads the arguments (the program's name left out). Raises TErreurUsage.
TLigneCommande lit_ligne_commande(const std::vector<std::string>& arguments);

// The text of --aide.
std::string texte_aide();
// The text of --version: "korvex 2.4" and a line end.
std::string texte_version();
