/*
 * Radio buttons in a group box, each with its list position as its button id, laid out in an even
 * column that follows the box's size. A click emits OnClick only when its item differs from the
 * last index recorded, whether by a click or by fixe_index. Only the checked button takes tab
 * focus, or every button when none is checked.
 */
#include "window/TRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), groupe(new QButtonGroup(this)) {
    if (caption.isEmpty())
        setAccessibleName(items.join(QStringLiteral(", ")));
    for (int i = 0; i < items.size(); ++i) {
        auto* bouton = new QRadioButton(items[i], this);
        groupe->addButton(bouton, i);
        boutons.push_back(bouton);
    }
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
    return groupe->checkedId();
}

void TRadioGroup::fixe_index(int index) {
    // An out-of-range index checks nothing but is still recorded, so a later click on any item is
    // reported.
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
    // The items share the height below the caption evenly, as in a column.
    int haut = title().isEmpty() ? 4 : fontMetrics().height();
    int disponible = height() - haut - 4;
    // With a height of 100 and a caption 16 high, 80 is shared, so 4 items get 20 each.
    int pas = disponible / nombre_items();
    for (int i = 0; i < nombre_items(); ++i)
        boutons[static_cast<std::size_t>(i)]->setGeometry(6, haut + i * pas, width() - 8, pas);
}
