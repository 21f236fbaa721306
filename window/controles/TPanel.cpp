/*
 * Draws a raised one-pixel frame that takes no focus, then the caption centred over it in the
 * palette's window-text colour.
 */
#include "window/controles/TPanel.h"

#include <QPainter>

TPanel::TPanel(const QString& caption, QWidget* parent) : QFrame(parent), caption(caption) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setAccessibleName(caption.trimmed());
}

void TPanel::paintEvent(QPaintEvent* evenement) {
    // The frame is painted first so that the caption lies on top of it.
    QFrame::paintEvent(evenement);
    QPainter peintre(this);
    peintre.setPen(palette().color(QPalette::WindowText));
    peintre.drawText(contentsRect(), Qt::AlignCenter, caption);
}
