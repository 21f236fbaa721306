#pragma once
// Every message box of the window goes through here: a plain box with an OK
// button, or the error box, both modal to the window and titled with the
// program's name.
#include <QMessageBox>
#include <QString>

class QWidget;

// The plain box: no icon, only an OK button.
void affiche_message(QWidget* parent, const QString& texte);
// The error box: a critical box with only an OK button.
void affiche_erreur(QWidget* parent, const QString& texte);
