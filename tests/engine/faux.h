#pragma once
// Plain stand-ins for the window: settings held as values, outputs recorded
// in order, so that a run can be checked without a window.
#include "engine/TReglages.h"
#include "engine/TSorties.h"

#include <functional>
#include <string>
#include <vector>

struct TReglagesSimples : TReglages {
    std::string masques = "*.*";
    int genre = 0;
    int recursif = 1;
    bool autorise = true;
    std::string autorises = "VTS_01_1.VOB";
    bool exclue = true;
    std::string exclues = "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip,exe";
    bool limite = true;
    std::string plancher = "10";
    std::string rep;
    std::string label1;

    std::string FileEdit() override { return masques; }
    int que_fic_ou_non() override { return genre; }
    int sous_rep_recursif() override { return recursif; }
    bool fichier_autorise() override { return autorise; }
    std::string Edit3() override { return autorises; }
    bool extension_exclue() override { return exclue; }
    std::string Edit2() override { return exclues; }
    bool taille_limite_inf() override { return limite; }
    std::string Edit1() override { return plancher; }
    std::string rep_courant() override { return rep; }
    std::string Label1() override { return label1; }
};

struct TSortiesEnregistrees : TSorties {
    std::vector<std::string> memo1;
    std::vector<std::string> memo2;
    bool memo2_visible = true;
    std::vector<std::string> listbox1;
    std::string label7, label13, label28;
    std::vector<std::string> labels13; // every caption of Label13, in order
    std::vector<std::string> labels28;
    std::vector<std::string> presse_papiers;
    std::vector<std::string> presse_papiers_html;     // the HTML form of each copy
    std::vector<std::string> presse_papiers_gnumeric; // Gnumeric's form of each copy
    std::vector<std::string> messages;
    std::vector<std::string> reps_enregistres;
    std::vector<int> pauses;
    int nb_evenements = 0;
    bool panel3_cache = false;
    bool memo3_cache = false;
    // The settings whose Label1 affiche_rep_courant refreshes from the
    // folder list, as the window does.
    TReglagesSimples* reglages = nullptr;
    int nb_affiche_rep_courant = 0;
    // Runs inside the event pump, as a window handler would between two
    // entries of a walk.
    std::function<void()> pendant_evenements;
    // The passes made while the run waits for the disk, counted apart: how
    // many depends on the disk's pace. `pendant_lecture` runs in them.
    int nb_attentes = 0;
    std::function<void()> pendant_lecture;

    void Memo1_ajoute(const std::string& l) override { memo1.push_back(l); }
    std::vector<std::string> Memo1_lignes() override { return memo1; }
    void Memo1_remplace(const std::vector<std::string>& l) override { memo1 = l; }
    void Memo1_vide() override { memo1.clear(); }
    void Memo2_vide() override { memo2.clear(); }
    void Memo2_visible(bool v) override { memo2_visible = v; }
    void Memo2_ajoute(const std::string& l) override { memo2.push_back(l); }
    std::vector<std::string> Memo2_lignes() override { return memo2; }
    void Memo2_selectionne_tout() override {}
    std::vector<std::string> ListBox1_elements() override { return listbox1; }
    void ListBox1_ajoute(const std::string& r) override { listbox1.push_back(r); }
    void ListBox1_vide() override { listbox1.clear(); }
    void Label7(const std::string& t) override { label7 = t; }
    void Label13(const std::string& t) override {
        label13 = t;
        labels13.push_back(t);
    }
    void Label13_repeint() override {}
    void Label28(const std::string& t) override {
        label28 = t;
        labels28.push_back(t);
    }
    void affiche_rep_courant() override {
        ++nb_affiche_rep_courant;
        if (reglages != nullptr) {
            reglages->label1 = reglages->rep;
        }
    }
    void Panel3_cache() override { panel3_cache = true; }
    void Memo3_cache() override { memo3_cache = true; }
    void presse_papier(const std::string& t, const std::string& h, const std::string& g) override {
        presse_papiers.push_back(t);
        presse_papiers_html.push_back(h);
        presse_papiers_gnumeric.push_back(g);
    }
    void message(const std::string& t) override { messages.push_back(t); }
    void enregistre_dernier_rep(const std::string& r) override { reps_enregistres.push_back(r); }
    void pause(int ms) override { pauses.push_back(ms); }
    void traite_evenements() override {
        ++nb_evenements;
        if (pendant_evenements) {
            pendant_evenements();
        }
    }
    void traite_evenements_pendant_lecture() override {
        ++nb_attentes;
        if (pendant_lecture) {
            pendant_lecture();
        }
    }
};
