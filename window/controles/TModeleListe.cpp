/*
 * A flat list model holding a text, an indent level and an icon per row, with a delegate that
 * draws each row at a fixed height, shifted right by its level. The model hands the level out
 * under Qt::UserRole, where the delegate reads it both to size and to paint.
 */
#include "window/controles/TModeleListe.h"

#include <QApplication>
#include <QStyle>

TModeleListe::TModeleListe(QObject* parent) : QAbstractListModel(parent) {
    QStyle* style = QApplication::style();
    icones[static_cast<int>(TIconeLigne::lecteur)] = style->standardIcon(QStyle::SP_DriveHDIcon);
    icones[static_cast<int>(TIconeLigne::dossier_ouvert)] =
        style->standardIcon(QStyle::SP_DirOpenIcon);
    icones[static_cast<int>(TIconeLigne::dossier_ferme)] =
        style->standardIcon(QStyle::SP_DirClosedIcon);
}

void TModeleListe::remplace(std::vector<std::string> textes, std::vector<int> niveaux,
                            std::vector<TIconeLigne> icones) {
    beginResetModel();
    textes_ = std::move(textes);
    niveaux_ = std::move(niveaux);
    icones_ = std::move(icones);
    endResetModel();
}

int TModeleListe::rowCount(const QModelIndex& parent) const {
    // Rows have no children: the list is flat.
    return parent.isValid() ? 0 : static_cast<int>(textes_.size());
}

QVariant TModeleListe::data(const QModelIndex& index, int role) const {
    // rowCount() with no argument counts the top rows, which are all there are.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto ligne = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromUtf8(textes_[ligne]);
    case Qt::DecorationRole:
        if (ligne >= icones_.size() || icones_[ligne] == TIconeLigne::aucune)
            return {};
        return icones[static_cast<int>(icones_[ligne])];
    case Qt::UserRole:
        return ligne < niveaux_.size() ? niveaux_[ligne] : 0;
    default:
        return {};
    }
}

TDelegueLigne::TDelegueLigne(int hauteur, QObject* parent)
    : QStyledItemDelegate(parent), hauteur(hauteur) {}

QSize TDelegueLigne::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize taille = QStyledItemDelegate::sizeHint(option, index);
    // A row at level 2 is two steps of retrait_par_niveau wider than its text needs.
    int retrait = index.data(Qt::UserRole).toInt() * retrait_par_niveau;
    // The height comes from the constructor, not the style: the file list passes 13.
    return {taille.width() + retrait, hauteur};
}

void TDelegueLigne::paint(QPainter* peintre, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem decale = option;
    // Only the left edge moves, so the icon and the text start after the indent.
    decale.rect.adjust(index.data(Qt::UserRole).toInt() * retrait_par_niveau, 0, 0, 0);
    QStyledItemDelegate::paint(peintre, decale, index);
}
