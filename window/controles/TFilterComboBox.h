#pragma once
// The filter selector: entries of a description and a mask, given as one
// Filter text "description|mask|description|mask...". Choosing an entry sets
// the mask of the file list below it, then sends OnChange.
#include "window/controles/TFileListBox.h"

#include <QComboBox>

#include <string>
#include <utility>
#include <vector>

// The entries of a Filter text, in order; a description without its mask
// gets the empty mask.
std::vector<std::pair<std::string, std::string>> entrees_filtre(const std::string& filtre);

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent);

    const std::string& Filter() const { return filtre; }
    // A new list selects entry 0, applies its mask to the file list and sends
    // OnChange.
    void fixe_filtre(const std::string& nouveau);
    // Selects an entry without any report.
    void fixe_index(int index);
    // The mask of the selected entry (the empty text when none is).
    std::string Mask() const;

    void fixe_liste_fichiers(TFileListBox* liste) { FileList = liste; }

signals:
    void OnChange();

private:
    void choix(int index);

    std::string filtre;
    std::vector<std::pair<std::string, std::string>> entrees;
    TFileListBox* FileList = nullptr;
};
