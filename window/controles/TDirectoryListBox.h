#pragma once
// The folder list: the path from the drive's root down to the current folder,
// then the sub-folders of the current folder. A double-click opens a folder.
// It leads the file list below it to each folder it shows, and tells the
// drive selector above it which drive it has reached.
#include "platform/parcours/enumeration.h"
#include "window/controles/TAffichageLecteur.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TRepertoireCourant.h"

#include <QListView>

#include <string>
#include <vector>

class TModeleListe;

class TDirectoryListBox : public QListView, public TRepertoireCourant {
    Q_OBJECT
public:
    static constexpr int hauteur_element = 16;

    explicit TDirectoryListBox(QWidget* parent);

    // The current folder: drive letter, colon, backslash separators, no
    // final backslash except at a drive root.
    const std::string& Directory() const override { return repertoire; }

    // How a move of the list ended.
    enum class TResultatMouvement {
        faite,
        // No folder at the path: nothing changed.
        absente,
        // The folder did not answer before a newer move began or the program
        // was asked to end: nothing changed, and its answer, whenever it
        // comes, changes nothing.
        abandonnee
    };
    // Nothing when the path is empty or names the current folder already.
    // Otherwise the folder is read (the window's events running meanwhile);
    // then the drive selector moves first when the drive differs, the folder
    // becomes current, the list shows it, the file list follows, and only
    // then comes OnChange.
    TResultatMouvement va_vers(const std::string& chemin);
    // The same; false when nothing changed because no folder answered.
    bool fixe_repertoire(const std::string& chemin) override {
        return va_vers(chemin) == TResultatMouvement::faite;
    }
    // Reads the current folder again in place: the list, the file list,
    // then OnChange. Nothing when the move is abandoned.
    void relit() override;

    void fixe_liste_lecteurs(TAffichageLecteur* liste) { DriveCombo = liste; }
    void fixe_liste_fichiers(TFileListBox* liste);
    TFileListBox* FileList() const { return liste_fichiers; }

    // The folder of each row, in display order.
    const std::vector<std::string>& chemins_lignes() const { return chemins; }
    // Opens the folder of a row, as a double-click does.
    void ouvre_ligne(int ligne);

signals:
    void OnChange();
    void OnKeyDown(QKeyEvent* evenement);
    void OnMouseMove(QMouseEvent* evenement);

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void mouseMoveEvent(QMouseEvent* evenement) override;

private:
    void construit_liste(const std::vector<TEntreeRepertoire>& entrees);
    void change_repertoire(const std::string& nouveau,
                           const std::vector<TEntreeRepertoire>& entrees);
    void montre(const std::vector<TEntreeRepertoire>& entrees);

    std::string repertoire;
    std::vector<std::string> chemins;
    TModeleListe* modele;
    TAffichageLecteur* DriveCombo = nullptr;
    TFileListBox* liste_fichiers = nullptr;
};
