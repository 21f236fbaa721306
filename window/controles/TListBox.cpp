/*
 * Keeps a byte copy of each row, added and cleared together, so copy indexes match rows.
 */
#include "window/controles/TListBox.h"

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TListBox::ajoute(const std::string& element) {
    copie.push_back(element);
    addItem(QString::fromUtf8(element));
}

void TListBox::vide() {
    copie.clear();
    clear();
}
