#pragma once
// The rows of the browsing lists: texts kept as the bytes the system gave
// (names need not be valid UTF-8), shown through QString::fromUtf8 only for
// the rows on screen, so that a folder of 100,000 files fills the list at
// once.
#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

enum class TIconeLigne { aucune, lecteur, dossier_ouvert, dossier_ferme };

struct TLigneListe {
    std::string texte;
    int niveau = 0; // indentation steps of the folder list
    TIconeLigne icone = TIconeLigne::aucune;
};

// Qt::UserRole gives a row's indentation level.
class TModeleListe : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TModeleListe(QObject* parent);

    void remplace(std::vector<TLigneListe> lignes);
    const std::vector<TLigneListe>& lignes() const { return lignes_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TLigneListe> lignes_;
    QIcon icones[4];
};

// Rows of one fixed height, indented by their level.
class TDelegueLigne : public QStyledItemDelegate {
    Q_OBJECT
public:
    TDelegueLigne(int hauteur, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static constexpr int retrait_par_niveau = 10;

private:
    int hauteur;
};
