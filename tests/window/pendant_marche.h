#pragma once
// Drives the window from inside a walk: what a user does between two
// entries while a run keeps the thread busy; and the window and trees that
// such tests share.
#include "outils_fenetre.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A timer of zero interval fires at every pump of events, the walk's after
// each entry included: the action runs there, once, as soon as the
// condition holds. Nothing waits on time.
class TPendantMarche : public QObject {
public:
    TPendantMarche(std::function<bool()> condition, std::function<void()> action);
    bool fait() const { return execute; }

private:
    QTimer minuteur;
    std::function<bool()> condition;
    std::function<void()> action;
    bool execute = false;
};

// Counts the paint events a widget receives.
class TCompteurPeinture : public QObject {
public:
    explicit TCompteurPeinture(QWidget* controle);
    int peintures() const { return nombre; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    int nombre = 0;
};

// 7 -> "007".
std::string trois_chiffres(int n);
// `nombre` files named `prefixe`000`extension` and on, of `taille` bytes,
// in the folder `dossier` of the tree.
void cree_fichiers(const TArbre& arbre, const std::string& dossier, int nombre,
                   const std::string& prefixe, const std::string& extension, std::uint64_t taille);

// The window opened on a folder of a tree through ~korvex.rep, shown and
// active, with the size floor off unless told otherwise; setting it resets
// nothing.
struct TFenetreSur {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre;
    TFenetreSur(const TArbre& arbre, const std::string& dossier, bool plancher = false);
    TForm1* operator->() const { return fenetre.get(); }
};

// The clipboard's text cut at its CR LF: one numbered line each.
std::vector<std::string> lignes_presse_papier();
// Column i (from 0) of a TAB-separated line.
std::string colonne(const std::string& ligne, int i);
