#pragma once
// What the window's tests share: real temporary trees, a window whose
// program file lies in a temporary folder, and an answerer of message boxes.
#include "window/TForm1.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A folder under the temporary folder, removed with its content afterwards.
class TArbre {
public:
    TArbre();
    ~TArbre();
    TArbre(const TArbre&) = delete;
    TArbre& operator=(const TArbre&) = delete;

    // Host path of the folder or of a path inside it ("a/b").
    std::string hote(const std::string& nom = "") const;
    // The same as Windows path text.
    std::string windows(const std::string& nom = "") const;

    void dossier(const std::string& nom) const;
    // A file of that many bytes (sparse: large sizes cost nothing).
    void fichier(const std::string& nom, std::uint64_t taille = 0) const;
    // Writes ~korvex.rep in this folder, as the program folder.
    void dernier_rep(const std::string& contenu) const;

private:
    std::string racine;
};

// The window, its program file "korvex" in the folder `programme`.
std::unique_ptr<TForm1> fenetre_dans(const TArbre& programme);

// Answers every message box that comes up with OK, and keeps what it showed.
// It looks for the modal box from the event loop that the box itself runs,
// so a test never waits on a box and never sleeps.
class TRepondeur : public QObject {
public:
    struct TBoite {
        QMessageBox::Icon icone;
        std::string texte;
        int boutons;
    };

    TRepondeur();
    const std::vector<TBoite>& boites() const { return vues; }
    std::vector<std::string> textes() const;

private:
    void regarde();

    QTimer minuteur;
    std::vector<TBoite> vues;
};
