#pragma once
// The drive selector: lists the drives of the machine and keeps the folder
// list below it on the chosen drive.
#include "window/controles/TAffichageLecteur.h"
#include "window/controles/TDirectoryListBox.h"

#include <QComboBox>

class TDriveComboBox : public QComboBox, public TAffichageLecteur {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent);

    // The drive shown, as a capital letter.
    char Drive() const { return lecteur; }
    // Selecting a drive by its letter (either case): nothing when it is
    // shown already; otherwise the selector shows it and moves the linked
    // folder list to the folder kept for that drive.
    void fixe_lecteur(char lettre);
    // Shows the drive without moving the folder list: the folder list itself
    // calls it when it reaches another drive.
    void montre_lecteur(char lettre) override;

    void fixe_liste_repertoires(TDirectoryListBox* liste) { DirList = liste; }

protected:
    // The drives are read again each time the list opens, so that a volume
    // mounted meanwhile shows up.
    void showPopup() override;

private:
    void remplit();
    void selectionne_element();
    void choix_utilisateur(int index);

    char lecteur = 'C';
    TDirectoryListBox* DirList = nullptr;
};
