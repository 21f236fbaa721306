#pragma once
// A radio group: a framed box with an optional caption and one column of
// radio buttons, exactly one selected, counted from 0. OnClick comes when the
// user selects another item, never when the program sets one.
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemIndex() const;
    void fixe_index(int index);
    QRadioButton* bouton(int index) const { return boutons[static_cast<std::size_t>(index)]; }
    int nombre_items() const { return static_cast<int>(boutons.size()); }
    // Places the items in the frame; done again at each resize of a shown
    // group, and to be done by hand once a hidden one has its size.
    void place_boutons();

signals:
    void OnClick();

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    // Only the selected item takes the focus from the Tab key, as a group
    // is one stop in the Tab order; arrows move within it.
    void regle_focus();

    QButtonGroup* groupe;
    std::vector<QRadioButton*> boutons;
    int index_utilisateur = -1;
    // The selected item, -1 for none.
    int coche = -1;
};
