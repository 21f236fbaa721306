/*
 * Sends redimensionnee after each resize, once the base handling is done.
 */
#include "window/controles/TZoneClient.h"

void TZoneClient::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    emit redimensionnee();
}
