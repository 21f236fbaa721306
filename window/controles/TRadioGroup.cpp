#include "window/controles/TRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), groupe(new QButtonGroup(this)) {
    if (caption.isEmpty())
        setAccessibleName(items.join(QStringLiteral(", ")));
    for (int i = 0; i < items.size(); ++i) {
        auto* bouton = new QRadioButton(items[i], this);
        groupe->addButton(bouton, i);
        boutons.push_back(bouton);
    }
    // The walk asks for the selected item at every entry: kept here as it
    // changes, by the user or the program, rather than looked up each time.
    connect(groupe, &QButtonGroup::idToggled, this, [this] { coche = groupe->checkedId(); });
    connect(groupe, &QButtonGroup::idClicked, this, [this](int index) {
        regle_focus();
        if (index == index_utilisateur)
            return;
        index_utilisateur = index;
        emit OnClick();
    });
    place_boutons();
}

int TRadioGroup::ItemIndex() const {
    return coche;
}

void TRadioGroup::fixe_index(int index) {
    if (index >= 0 && index < nombre_items())
        boutons[static_cast<std::size_t>(index)]->setChecked(true);
    index_utilisateur = index;
    regle_focus();
}

void TRadioGroup::regle_focus() {
    int coche = ItemIndex();
    for (int i = 0; i < nombre_items(); ++i)
        boutons[static_cast<std::size_t>(i)]->setFocusPolicy(
            i == coche || coche < 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::resizeEvent(QResizeEvent* evenement) {
    QGroupBox::resizeEvent(evenement);
    place_boutons();
}

void TRadioGroup::place_boutons() {
    if (boutons.empty())
        return;
    // The items share the inside of the frame evenly, below the caption,
    // as in a column: the style says where the frame and caption end.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect dedans =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const int pas = dedans.height() / nombre_items();
    const int haut = dedans.top() + (dedans.height() - pas * nombre_items()) / 2;
    for (int i = 0; i < nombre_items(); ++i)
        boutons[static_cast<std::size_t>(i)]->setGeometry(dedans.left() + 2, haut + i * pas,
                                                          dedans.width() - 2, pas);
}
