#include "window/controles/legendes.h"

#include "window/controles/TPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// The narrowest stretch used: past it a caption would no longer read well.
constexpr int etirement_minimal = 70;
// The room a button leaves between its caption and its edges, on each side.
constexpr int marge_bouton = 3;

int largeur_texte(const QWidget* controle, const QString& texte) {
    return controle->fontMetrics().horizontalAdvance(texte);
}

} // namespace

int largeur_legende(const QWidget* controle) {
    if (auto* label = qobject_cast<const QLabel*>(controle))
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    // A check box or radio button: its box and its caption.
    if (qobject_cast<const QCheckBox*>(controle) != nullptr ||
        qobject_cast<const QRadioButton*>(controle) != nullptr) {
        auto* bouton = static_cast<const QAbstractButton*>(controle);
        return bouton->text().isEmpty() ? 0 : bouton->sizeHint().width();
    }
    if (auto* bouton = qobject_cast<const QAbstractButton*>(controle))
        return bouton->text().isEmpty() ? 0
                                        : largeur_texte(bouton, bouton->text()) + 2 * marge_bouton;
    // A group's caption, followed by a space as the style sizes it.
    if (auto* groupe = qobject_cast<const QGroupBox*>(controle))
        return groupe->title().isEmpty() ? 0 : largeur_texte(groupe, groupe->title() + ' ');
    if (auto* panel = qobject_cast<const TPanel*>(controle))
        return largeur_texte(panel, panel->Caption()) + 2 * panel->frameWidth();
    return 0;
}

void ajuste_legende(QWidget* controle) {
    const int largeur = controle->width();
    if (largeur_legende(controle) <= largeur)
        return;
    // A label resizes itself to its caption when its font changes: it keeps
    // its designed box.
    const QSize taille = controle->size();
    QFont police = controle->font();
    for (int etirement = 99; etirement >= etirement_minimal; --etirement) {
        police.setStretch(etirement);
        controle->setFont(police);
        if (largeur_legende(controle) <= largeur)
            break;
    }
    controle->resize(taille);
}
