/*
 * Shows message boxes that are modal to the parent, have one OK button and take the application's
 * name as their title.
 */
#include "window/boites_message.h"

#include <QCoreApplication>

namespace {

void affiche(QWidget* parent, QMessageBox::Icon icone, const QString& texte) {
    QMessageBox boite(icone, QCoreApplication::applicationName(), texte, QMessageBox::Ok, parent);
    // In plain text, markup in a message shows as typed.
    boite.setTextFormat(Qt::PlainText);
    boite.exec();
}

} // namespace

void affiche_message(QWidget* parent, const QString& texte) {
    affiche(parent, QMessageBox::NoIcon, texte);
}

void affiche_erreur(QWidget* parent, const QString& texte) {
    affiche(parent, QMessageBox::Critical, texte);
}
