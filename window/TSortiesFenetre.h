#pragma once
// What a run writes, written into the window's controls, the clipboard and
// message boxes.
#include "engine/TSorties.h"
#include "window/TControlesFenetre.h"
#include "window/TServicesFenetre.h"
#include "window/peinture_cadencee.h"
#include "window/pompe_evenements.h"

class QWidget;

class TSortiesFenetre : public TSorties {
public:
    // The window: the parent of the message boxes, its controls and what it
    // does for a run.
    TSortiesFenetre(QWidget& parent, const TControlesFenetre& fenetre, TServicesFenetre& services)
        : parent(parent), fenetre(fenetre), services(services), pompe(pompe_qt()) {}

    void Memo1_ajoute(const std::string& ligne) override;
    std::vector<std::string> Memo1_lignes() override;
    void Memo1_remplace(const std::vector<std::string>& lignes) override;
    void Memo1_vide() override;

    void Memo2_vide() override;
    void Memo2_visible(bool visible) override;
    void Memo2_ajoute(const std::string& ligne) override;
    std::vector<std::string> Memo2_lignes() override;
    void Memo2_selectionne_tout() override;

    std::vector<std::string> ListBox1_elements() override;
    void ListBox1_ajoute(const std::string& rep) override;
    void ListBox1_vide() override;

    void Label7(const std::string& texte) override;
    void Label13(const std::string& texte) override;
    void Label13_repeint() override;
    void Label28(const std::string& texte) override;

    void affiche_rep_courant() override;
    void Panel3_cache() override;
    void Memo3_cache() override;

    void presse_papier(const std::string& texte, const std::string& html,
                       const std::string& gnumeric) override;
    void message(const std::string& texte) override;
    void enregistre_dernier_rep(const std::string& rep) override;
    void pause(int millisecondes) override;
    void traite_evenements() override;
    void traite_evenements_pendant_lecture() override;

    // What a pause of a run does: a sleep of the window's thread. The
    // benchmarks time a run without its two pauses and put a pause of their
    // own here.
    static inline void (*pause_du_run)(int millisecondes) = nullptr;

private:
    QWidget& parent;
    const TControlesFenetre& fenetre;
    TServicesFenetre& services;
    // The captions a walk writes, painted at the screen's pace.
    TPeintureCadencee peinture;
    // The pass of the event loop between two entries.
    TPompeEvenements pompe;
};
