/*
 * A plain-text label that cannot take focus and keeps its caption's bytes beside the text shown.
 */
#include "window/TLabel.h"

TLabel::TLabel(const QString& caption, QWidget* parent)
    : QLabel(parent), octets(caption.toStdString()) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setText(caption);
}

void TLabel::Caption(const std::string& texte) {
    octets = texte;
    setText(QString::fromUtf8(texte));
    // Only the width follows the new text; the height stays.
    resize(sizeHint().width(), height());
}
