#pragma once
// The settings of a run, read from the window's controls at the moment the
// engine asks.
#include "engine/TReglages.h"

class TForm1;

class TReglagesFenetre : public TReglages {
public:
    explicit TReglagesFenetre(TForm1& fenetre) : fenetre(fenetre) {}

    std::string FileEdit() override;
    int que_fic_ou_non() override;
    int sous_rep_recursif() override;
    bool fichier_autorise() override;
    std::string Edit3() override;
    bool extension_exclue() override;
    std::string Edit2() override;
    bool taille_limite_inf() override;
    std::string Edit1() override;
    std::string rep_courant() override;
    std::string Label1() override;

private:
    TForm1& fenetre;
};
