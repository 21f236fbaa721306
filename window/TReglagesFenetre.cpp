/*
 * Answers the engine's questions about a run by reading the window's controls at each call. The
 * three text boxes go through texte, which converts a box's text to UTF-8 only when it differs
 * from the last read.
 */
#include "window/TReglagesFenetre.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TRadioGroup.h"

#include <QCheckBox>
#include <QLineEdit>

std::string TReglagesFenetre::texte(const QLineEdit* zone, TTexteLu& lu) {
    const QString actuel = zone->text();
    // The first read always converts; after that, an unchanged box returns the bytes already kept.
    if (!lu.lu || actuel != lu.texte) {
        lu.texte = actuel;
        lu.utf8 = actuel.toStdString();
        lu.lu = true;
    }
    return lu.utf8;
}

std::string TReglagesFenetre::FileEdit() {
    // This box is converted on every call, with no kept copy.
    return fenetre.FileEdit->text().toStdString();
}

int TReglagesFenetre::que_fic_ou_non() {
    return fenetre.RadioGroup_que_fic_ou_non->ItemIndex();
}

int TReglagesFenetre::sous_rep_recursif() {
    return fenetre.RadioGroup_sous_rep_recursif->ItemIndex();
}

bool TReglagesFenetre::fichier_autorise() {
    return fenetre.CheckBox2_fichier_autorise->isChecked();
}

std::string TReglagesFenetre::Edit3() {
    return texte(fenetre.Edit3, edit3);
}

bool TReglagesFenetre::extension_exclue() {
    return fenetre.CheckBox_extension_exclue->isChecked();
}

std::string TReglagesFenetre::Edit2() {
    return texte(fenetre.Edit2, edit2);
}

bool TReglagesFenetre::taille_limite_inf() {
    return fenetre.CheckBox_taille_limite_inf->isChecked();
}

std::string TReglagesFenetre::Edit1() {
    return texte(fenetre.Edit1, edit1);
}

std::string TReglagesFenetre::rep_courant() {
    // This is the folder list's current folder at the moment of asking.
    return fenetre.DirectoryListBox1->Directory();
}

std::string TReglagesFenetre::Label1() {
    return fenetre.Label1->Caption();
}
