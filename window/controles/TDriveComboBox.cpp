#include "window/controles/TDriveComboBox.h"

#include "platform/chemins/chemins.h"
#include "window/controles/attente_disque.h"

#include <cctype>
#include <optional>
#include <vector>

namespace {

char majuscule(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// "c: [/]", "d: [USB]", "f: [films sur 192.168.1.10]": the letter as the
// system writes it, then the volume's name.
QString texte_lecteur(const TLecteur& lecteur) {
    std::string volume = lecteur.nom;
    if (volume.empty()) {
        volume = lecteur.point_montage;
        std::size_t barre = volume.find_last_of('/');
        if (volume.size() > 1 && barre != std::string::npos)
            volume = volume.substr(barre + 1);
    }
    char lettre = static_cast<char>(std::tolower(static_cast<unsigned char>(lecteur.lettre)));
    return QString::fromUtf8(std::string(1, lettre) + ": [" + volume + "]");
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    remplit();
    connect(this, &QComboBox::activated, this, &TDriveComboBox::choix_utilisateur);
}

void TDriveComboBox::remplit() {
    // The mount table is asked in the background like any question to the
    // system; should it not answer, the list stays as it was.
    const std::optional<std::vector<TLecteur>> lecteurs =
        demande_en_fond<std::vector<TLecteur>>(&liste_lecteurs, false);
    if (!lecteurs)
        return;
    QSignalBlocker bloque(this);
    clear();
    for (const TLecteur& l : *lecteurs)
        addItem(texte_lecteur(l), QChar(majuscule(l.lettre)));
    selectionne_element();
}

void TDriveComboBox::selectionne_element() {
    QSignalBlocker bloque(this);
    setCurrentIndex(findData(QChar(lecteur)));
}

void TDriveComboBox::showPopup() {
    remplit();
    QComboBox::showPopup();
}

void TDriveComboBox::montre_lecteur(char lettre) {
    lecteur = majuscule(lettre);
    selectionne_element();
}

void TDriveComboBox::fixe_lecteur(char lettre) {
    lettre = majuscule(lettre);
    if (lettre == lecteur)
        return;
    char ancien = lecteur;
    montre_lecteur(lettre);
    if (DirList == nullptr)
        return;
    TRequeteNavigation requete;
    // A drive whose kept folder has gone opens at its root.
    std::string racine = std::string(1, lettre) + ":\\";
    using TResultatMouvement = TDirectoryListBox::TResultatMouvement;
    TResultatMouvement resultat = DirList->va_vers(rep_courant_lecteur(lettre));
    if (resultat == TResultatMouvement::absente)
        resultat = DirList->va_vers(racine);
    if (resultat == TResultatMouvement::faite)
        return;
    // The drive cannot be read, or a newer move has taken the folder list
    // elsewhere meanwhile: the selector shows where the folder list is.
    montre_lecteur(DirList->Directory().empty() ? ancien : DirList->Directory()[0]);
}

void TDriveComboBox::choix_utilisateur(int index) {
    QVariant lettre = itemData(index);
    if (lettre.isValid())
        fixe_lecteur(static_cast<char>(lettre.toChar().toLatin1()));
}
