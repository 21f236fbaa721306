#pragma once
// A panel: a raised rectangle with a centred caption, which may hold other
// controls. It takes no focus.
#include <QFrame>
#include <QString>

class TPanel : public QFrame {
    Q_OBJECT
public:
    TPanel(const QString& caption, QWidget* parent);

    const QString& Caption() const { return caption; }

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    QString caption;
};
