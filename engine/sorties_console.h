#pragma once
// What a run writes when there is no window: the lists kept in memory, the
// messages on the standard error, a progress line there while the walk goes
// on when it is a terminal. Nothing waits: the pauses are skipped and no
// message waits for an answer. The last-directory file is never touched.
#include "engine/TEtatTraitement.h"
#include "engine/TSorties.h"
#include "engine/reglages_console.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

// What the runs of a command line found, summed over its folders: the
// window shows it folder by folder in its result box, a command line once at
// its end.
struct TBilanConsole {
    // Runs that went to their end (a folder refused as already processed
    // makes none).
    int runs = 0;
    std::int64_t nb_exclus = 0;
    std::uint64_t total_exclus_ko = 0;
    // Folders whose volume failed under a walk, each once, in the order met.
    std::vector<std::string> dossiers_illisibles;
};

class TSortiesConsole : public TSorties {
public:
    // `arret`: set (by a signal handler) to stop the walk as STOP does.
    // `erreurs`: the descriptor the messages go to; `progression`: whether a
    // progress line is drawn there.
    TSortiesConsole(TEtatTraitement& etat, TReglagesConsole& reglages,
                    const volatile std::sig_atomic_t& arret, int erreurs, bool progression)
        : etat(etat), reglages(reglages), arret(arret), erreurs(erreurs), progression(progression) {
    }

    void Memo1_ajoute(const std::string& ligne) override { memo1.push_back(ligne); }
    std::vector<std::string> Memo1_lignes() override { return memo1; }
    void Memo1_remplace(const std::vector<std::string>& lignes) override { memo1 = lignes; }
    void Memo1_vide() override { memo1.clear(); }

    void Memo2_vide() override { memo2.clear(); }
    void Memo2_visible(bool) override {}
    void Memo2_ajoute(const std::string& ligne) override { memo2.push_back(ligne); }
    std::vector<std::string> Memo2_lignes() override { return memo2; }
    void Memo2_selectionne_tout() override {}

    std::vector<std::string> ListBox1_elements() override { return listbox1; }
    void ListBox1_ajoute(const std::string& rep) override { listbox1.push_back(rep); }
    void ListBox1_vide() override { listbox1.clear(); }

    void Label7(const std::string&) override {}
    void Label13(const std::string& texte) override;
    void Label13_repeint() override {}
    void Label28(const std::string&) override {}

    void affiche_rep_courant() override { reglages.affiche_rep_courant(); }
    void Panel3_cache() override {}
    void Memo3_cache() override {}

    // The final list is taken from Memo2 once every folder is done.
    void presse_papier(const std::string&, const std::string&, const std::string&) override {}
    // Every message is written at once; the result of a run is summed into
    // the bilan instead, to be said once at the end.
    void message(const std::string& texte) override;
    void message_fin_de_run(const std::string& texte) override;
    void enregistre_dernier_rep(const std::string&) override {}
    void pause(int) override {}
    void traite_evenements() override;

    // Writes a line to the messages' descriptor, the progress line cleared
    // first.
    void ecrit_erreur(const std::string& texte);
    // The progress line, cleared.
    void efface_progression();

    const std::vector<std::string>& lignes_memo2() const { return memo2; }
    const TBilanConsole& bilan() const { return bilan_; }

private:
    TEtatTraitement& etat;
    TReglagesConsole& reglages;
    const volatile std::sig_atomic_t& arret;
    const int erreurs;
    const bool progression;
    bool ligne_affichee = false;
    std::chrono::steady_clock::time_point derniere_progression{};
    std::vector<std::string> memo1;
    std::vector<std::string> memo2;
    std::vector<std::string> listbox1;
    TBilanConsole bilan_;
};

// Writes the whole text to the descriptor, retrying short writes; false on a
// failure.
bool ecrit_tout(int descripteur, const std::string& texte);
