/*
 * Keeps a label's caption as bytes beside the text it shows, and fits the label's width to that
 * text.
 */
#include "window/controles/TLabel.h"

#include <QEvent>

TLabel::TLabel(const QString& caption, QWidget* parent)
    : QLabel(parent), octets(caption.toStdString()) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setText(caption);
}

void TLabel::Caption(const std::string& texte) {
    octets = texte;
    setText(QString::fromUtf8(texte));
    ajuste_largeur();
}

void TLabel::peint_legende() {
    const QString texte = QString::fromUtf8(octets);
    // An unchanged caption costs no repaint and no resize.
    if (texte == text())
        return;
    setText(texte);
    ajuste_largeur();
}

void TLabel::ajuste_largeur() {
    resize(sizeHint().width(), height());
}

void TLabel::changeEvent(QEvent* evenement) {
    QLabel::changeEvent(evenement);
    // A new font changes the caption's width; the base handler runs first.
    if (evenement->type() == QEvent::FontChange)
        ajuste_largeur();
}
