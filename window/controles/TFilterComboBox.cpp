/*
 * Splits a Filter text into description and mask pairs, lists the descriptions and applies the
 * chosen mask to the linked file list. fixe_filtre refills the box with its signals blocked, then
 * goes through choix just as a user's choice does, so the file list and OnChange follow in both
 * cases.
 */
#include "window/controles/TFilterComboBox.h"

std::vector<std::pair<std::string, std::string>> entrees_filtre(const std::string& filtre) {
    std::vector<std::string> parties;
    std::size_t debut = 0;
    while (true) {
        std::size_t barre = filtre.find('|', debut);
        // At the last part barre is npos, so substr takes the rest: "Tous|*.*|Films" gives "Tous",
        // "*.*", "Films", then the pairs ("Tous", "*.*") and ("Films", "").
        parties.push_back(filtre.substr(debut, barre - debut));
        if (barre == std::string::npos)
            break;
        debut = barre + 1;
    }
    std::vector<std::pair<std::string, std::string>> resultat;
    // The loop above still gives one empty part for an empty text; without this there would be one
    // blank entry.
    if (filtre.empty())
        return resultat;
    for (std::size_t i = 0; i < parties.size(); i += 2)
        resultat.emplace_back(parties[i], i + 1 < parties.size() ? parties[i + 1] : "");
    return resultat;
}

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &TFilterComboBox::choix);
}

void TFilterComboBox::fixe_filtre(const std::string& nouveau) {
    filtre = nouveau;
    entrees = entrees_filtre(filtre);
    {
        QSignalBlocker bloque(this);
        clear();
        for (const auto& [description, masque] : entrees)
            addItem(QString::fromUtf8(description));
    }
    // An empty list still sends OnChange, with nothing selected.
    choix(entrees.empty() ? -1 : 0);
}

void TFilterComboBox::fixe_index(int index) {
    QSignalBlocker bloque(this);
    setCurrentIndex(index);
}

std::string TFilterComboBox::Mask() const {
    int index = currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= entrees.size())
        return {};
    return entrees[static_cast<std::size_t>(index)].second;
}

void TFilterComboBox::choix(int index) {
    fixe_index(index);
    // Index -1 leaves the file list's mask as it was.
    if (FileList != nullptr && index >= 0)
        FileList->fixe_masque(Mask());
    emit OnChange();
}
