#pragma once
// The settings of a run without a window: fixed values, and the folder being
// catalogued in place of the folder list.
#include "engine/TReglages.h"
#include "engine/reglages_demarrage.h"

#include <string>
#include <utility>

class TReglagesConsole : public TReglages {
public:
    explicit TReglagesConsole(TValeursReglages valeurs) : valeurs(std::move(valeurs)) {}

    // The folder the next run takes, as Windows path text; the caption that
    // names it follows, as the window's does when it refreshes.
    void fixe_rep(const std::string& rep) { rep_ = rep; }
    void affiche_rep_courant() { label1 = rep_; }

    std::string FileEdit() override { return valeurs.masques; }
    int que_fic_ou_non() override { return valeurs.que_fic_ou_non; }
    int sous_rep_recursif() override { return valeurs.sous_rep_recursif; }
    bool fichier_autorise() override { return valeurs.fichier_autorise; }
    std::string Edit3() override { return valeurs.fichiers_acceptes; }
    bool extension_exclue() override { return valeurs.extension_exclue; }
    std::string Edit2() override { return valeurs.extensions_exclues; }
    bool taille_limite_inf() override { return valeurs.taille_limite_inf; }
    std::string Edit1() override { return valeurs.taille_limite; }
    std::string rep_courant() override { return rep_; }
    std::string Label1() override { return label1; }

private:
    TValeursReglages valeurs;
    std::string rep_;
    std::string label1;
};
