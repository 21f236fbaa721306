#pragma once
// The window's client area, which holds every control at its designed place.
// It lives in a scroll area and tells the window when its size changes, so
// that the anchored controls follow its edges.
#include <QWidget>

class TZoneClient : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void redimensionnee();

protected:
    void resizeEvent(QResizeEvent* evenement) override;
};
