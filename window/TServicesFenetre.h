#pragma once
// What the outputs of a run ask of the window beyond its controls. The
// window holds its outputs and implements this: the outputs know the window
// by this alone.
#include <string>

class TServicesFenetre {
public:
    // Label1 := the folder list's current folder; Label2 := the file count.
    virtual void affiche_rep_courant() = 0;
    // Quit has been asked (or the window closed): the program ends as soon
    // as the handler in progress returns, and no message box waits for the
    // user meanwhile.
    virtual bool fin_demandee() const = 0;
    // Keeps the folder of a run in ~korvex.rep, at the window's place of it.
    virtual void enregistre_dernier_rep(const std::string& rep) = 0;

protected:
    ~TServicesFenetre() = default;
};
