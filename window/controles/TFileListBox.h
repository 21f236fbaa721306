#pragma once
// The file list: the plain files of its folder (no folders, no hidden files)
// that match a pattern of its mask, once per pattern matched, in name order.
// It writes its mask, or the name the user selects, into its name box, and
// moves the folder list above it when a typed path names another folder.
#include "platform/parcours/enumeration.h"
#include "window/controles/TRepertoireCourant.h"

#include <QListView>

#include <string>
#include <vector>

class QLineEdit;
class TModeleListe;

class TFileListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int hauteur_element = 13;

    explicit TFileListBox(QWidget* parent);

    const std::string& Directory() const { return repertoire; }
    // Moves to the folder once it is read; stays where it is when the move
    // is abandoned.
    void fixe_repertoire(const std::string& chemin);
    // Moves to the folder whose entries the folder list has just read.
    void fixe_repertoire(const std::string& chemin, const std::vector<TEntreeRepertoire>& entrees);
    // Reads its folder again.
    void relit() { lit(); }

    const std::string& Mask() const { return masque; }
    // A different mask reads the folder again; it takes effect once the
    // folder has answered.
    void fixe_masque(const std::string& nouveau);

    // The names shown, in order.
    const std::vector<std::string>& elements() const;
    int nombre_elements() const { return static_cast<int>(elements().size()); }
    // Full path of the selected file, or the empty text.
    std::string FileName() const;
    // Selects a row, as a click does, or nothing with -1.
    void selectionne(int ligne);

    // The name box; linking it writes the mask (or the selected name) there.
    void fixe_zone_nom(QLineEdit* zone);
    void fixe_liste_repertoires(TRepertoireCourant* liste) { DirList = liste; }

    // The apply-path operation: an optional drive and folder part, then a
    // file part that is a mask (with "*" or "?"), a sub-folder or a file.
    // False with the error text when the folder part names no folder or the
    // file part names no entry; false with no text when a newer move of the
    // browser began while a folder had not answered, or the program is
    // ending: the operation then goes no further.
    bool applique_chemin(const std::string& texte, std::string& erreur);

signals:
    void OnDblClick();

private:
    void lit();
    void remplit(const std::vector<TEntreeRepertoire>& entrees);
    void ecrit_zone_nom();
    std::string nom_selectionne() const;

    std::string repertoire;
    std::string masque = "*.*";
    TModeleListe* modele;
    QLineEdit* FileEdit = nullptr;
    TRepertoireCourant* DirList = nullptr;
};
