#pragma once
// Settings of a benchmark run: plain values, those of the window at start-up
// (files only, accepted name and excluded extensions ticked, size floor
// "10" ticked, sub-folders walked), with the tree as the current folder.
#include "engine/TReglages.h"

#include <string>
#include <utility>

class TReglagesBench final : public TReglages {
public:
    explicit TReglagesBench(std::string rep) : rep(std::move(rep)) {}

    // Not read by the walk: the benchmark hands each mask to it.
    std::string FileEdit() override { return "*.*"; }
    int que_fic_ou_non() override { return 0; }
    int sous_rep_recursif() override { return 1; }
    bool fichier_autorise() override { return true; }
    std::string Edit3() override { return "VTS_01_1.VOB"; }
    bool extension_exclue() override { return true; }
    std::string Edit2() override {
        return "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip,exe";
    }
    bool taille_limite_inf() override { return true; }
    std::string Edit1() override { return "10"; }
    std::string rep_courant() override { return rep; }
    std::string Label1() override { return rep; }

private:
    std::string rep;
};
