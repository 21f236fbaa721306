#pragma once
// Outputs of a benchmark run: every output does nothing but the raw list,
// which counts the lines it gets, and the event pump, which calls the pump it
// was given (none: a no-op pump).
#include "engine/TEtatTraitement.h"
#include "engine/TSorties.h"

#include <cstdint>
#include <string>
#include <vector>

class TSortiesBench final : public TSorties {
public:
    using TPompe = void (*)();

    TSortiesBench(TEtatTraitement& etat, TPompe pompe) : etat(etat), pompe(pompe) {}

    // A run stops listing at 1050 lines; the count is set back here after
    // each line so that the walk goes through the whole tree and still builds
    // every line it would list.
    void Memo1_ajoute(const std::string& ligne) override {
        ++lignes;
        octets_lignes += ligne.size();
        etat.nb_fichiers = 0;
    }
    std::vector<std::string> Memo1_lignes() override { return {}; }
    void Memo1_remplace(const std::vector<std::string>&) override {}
    void Memo1_vide() override {}

    void Memo2_vide() override {}
    void Memo2_visible(bool) override {}
    void Memo2_ajoute(const std::string&) override {}
    std::vector<std::string> Memo2_lignes() override { return {}; }
    void Memo2_selectionne_tout() override {}

    std::vector<std::string> ListBox1_elements() override { return {}; }
    void ListBox1_ajoute(const std::string&) override {}
    void ListBox1_vide() override {}

    void Label7(const std::string&) override {}
    void Label13(const std::string&) override {}
    void Label13_repeint() override {}
    void Label28(const std::string&) override {}

    void affiche_rep_courant() override {}
    void Panel3_cache() override {}
    void Memo3_cache() override {}

    void presse_papier(const std::string&, const std::string&, const std::string&) override {}
    void message(const std::string&) override {}
    void enregistre_dernier_rep(const std::string&) override {}
    void pause(int) override {}
    void traite_evenements() override {
        if (pompe != nullptr) {
            pompe();
        }
    }

    std::int64_t lignes = 0;
    std::uint64_t octets_lignes = 0;

private:
    TEtatTraitement& etat;
    TPompe pompe;
};
