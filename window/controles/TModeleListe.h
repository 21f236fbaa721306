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

// Qt::UserRole gives a row's indentation level.
class TModeleListe : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TModeleListe(QObject* parent);

    // The rows' texts; the folder list gives each row an indentation level
    // and an icon as well, the file list neither.
    void remplace(std::vector<std::string> textes, std::vector<int> niveaux = {},
                  std::vector<TIconeLigne> icones = {});
    const std::vector<std::string>& textes() const { return textes_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::string> textes_;
    std::vector<int> niveaux_;
    std::vector<TIconeLigne> icones_;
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
