#pragma once
// The settings of a run, read from the window's controls at the moment the
// engine asks.
#include "engine/TReglages.h"
#include "window/TControlesFenetre.h"

#include <QString>

class QLineEdit;

class TReglagesFenetre : public TReglages {
public:
    explicit TReglagesFenetre(const TControlesFenetre& fenetre) : fenetre(fenetre) {}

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
    // A walk asks for the lists at every entry: the UTF-8 text of a box is
    // made again only when the box's text has changed.
    struct TTexteLu {
        QString texte;
        std::string utf8;
        bool lu = false;
    };
    static std::string texte(const QLineEdit* zone, TTexteLu& lu);

    const TControlesFenetre& fenetre;
    TTexteLu edit1, edit2, edit3;
};
