#pragma once
// One window's worth of engine for the tests that compare two ways of
// walking the same tree: state, settings and outputs of its own, Memo1's
// lines kept in the order they were listed; and the wait for the readers to
// have nothing left.
#include "engine/TMoteur.h"
#include "faux.h"
#include "platform/lecteurs_au_repos.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The mask text of the filter entry "vidéo avi+mkx+vob+etc,,,".
inline const std::string masques_video =
    "*.mkv;*.avi;*.vob;*.mp4;*.flv;*.ts;*.asf;*.wmv;*.mov;*.mpg;*.rmvb;*.webm;*.nrg";

// The outputs, with Memo1's lines in the order they were listed.
struct TSortiesJournal : TSortiesEnregistrees {
    std::vector<std::string> ajouts;
    void Memo1_ajoute(const std::string& l) override {
        ajouts.push_back(l);
        TSortiesEnregistrees::Memo1_ajoute(l);
    }
};

struct TPosteMoteur {
    explicit TPosteMoteur(const std::string& rep) { reglages.rep = reglages.label1 = rep; }
    TEtatTraitement etat;
    TReglagesSimples reglages;
    TSortiesJournal sorties;
    TMoteur moteur{etat, reglages, sorties};
};
