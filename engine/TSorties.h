#pragma once
// Everything a run writes to: the lists and captions of the window, the
// clipboard, message boxes, the last-directory store, pauses and the event
// pump. The window answers with its controls; tests record what was written,
// in order, so the engine runs without a window.
#include <string>
#include <vector>

class TSorties {
public:
    virtual ~TSorties() = default;

    // Memo1, the raw list: one catalogue line per listed entry.
    virtual void Memo1_ajoute(const std::string& ligne) = 0;
    virtual std::vector<std::string> Memo1_lignes() = 0;
    virtual void Memo1_remplace(const std::vector<std::string>& lignes) = 0;
    virtual void Memo1_vide() = 0;

    // Memo2, the final list. Its lines as they are now, edits included.
    virtual void Memo2_vide() = 0;
    virtual void Memo2_visible(bool visible) = 0;
    virtual void Memo2_ajoute(const std::string& ligne) = 0;
    virtual std::vector<std::string> Memo2_lignes() = 0;
    virtual void Memo2_selectionne_tout() = 0;

    // ListBox1, the processed folders.
    virtual std::vector<std::string> ListBox1_elements() = 0;
    virtual void ListBox1_ajoute(const std::string& rep) = 0;
    virtual void ListBox1_vide() = 0;

    // Captions. Label13_repeint draws Label13 at once, without waiting for
    // the event loop.
    virtual void Label7(const std::string& texte) = 0;
    virtual void Label13(const std::string& texte) = 0;
    virtual void Label13_repeint() = 0;
    virtual void Label28(const std::string& texte) = 0;

    // affiche_rep_courant: Label1 and Label2 from the folder list.
    virtual void affiche_rep_courant() = 0;

    // The finalising notice and the help panel.
    virtual void Panel3_cache() = 0;
    virtual void Memo3_cache() = 0;

    // The final list on the clipboard, in three forms of the same lines: the
    // plain text, an HTML table (text/html) and Gnumeric's clipboard range
    // (application/x-gnumeric).
    virtual void presse_papier(const std::string& texte, const std::string& html,
                               const std::string& gnumeric) = 0;
    // A plain message box with an OK button.
    virtual void message(const std::string& texte) = 0;
    // The summary of a run that went to its end, the box `texte` in the
    // window; an output that sums the runs itself takes it from the state.
    virtual void message_fin_de_run(const std::string& texte) { message(texte); }
    // Remembers the folder in the last-directory file.
    virtual void enregistre_dernier_rep(const std::string& rep) = 0;
    // A pause that processes no events.
    virtual void pause(int millisecondes) = 0;
    // Lets every pending event of the window run.
    virtual void traite_evenements() = 0;
    // The same, while the run waits for the disk (a folder being read, about
    // every 10 ms): the window lets its events run alike.
    virtual void traite_evenements_pendant_lecture() { traite_evenements(); }
};
