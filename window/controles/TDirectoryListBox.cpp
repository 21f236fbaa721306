/*
 * A folder list that shows the current folder's path from its root down, one indented row per
 * level, then its visible subfolders one level deeper. va_vers and relit read a folder once and
 * hand the same entries to the linked file list before emitting OnChange. A double-click opens the
 * folder whose path was kept for that row. Key presses and mouse moves are emitted before the list
 * handles them.
 */
#include "window/controles/TDirectoryListBox.h"

#include "platform/chemins/chemins.h"
#include "platform/parcours/enumeration.h"
#include "window/controles/TModeleListe.h"
#include "window/controles/chemins_explorateur.h"
#include "window/controles/lecture_dossier.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cctype>

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListView(parent), modele(new TModeleListe(this)) {
    setModel(modele);
    setItemDelegate(new TDelegueLigne(hauteur_element, this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(14, 14));
    // Every move over the list is reported, buttons pressed or not.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ouvre_ligne(index.row()); });
}

void TDirectoryListBox::fixe_liste_fichiers(TFileListBox* liste) {
    // The link runs both ways, since the file list is told of this list; a null list only clears
    // the link.
    liste_fichiers = liste;
    if (liste_fichiers != nullptr)
        liste_fichiers->fixe_liste_repertoires(this);
}

// An empty path, or the current folder, counts as done without a read. A path that normalises to
// nothing, or a folder that does not exist, is absent. A read that gives no answer is abandoned
// and leaves the list as it was.
TDirectoryListBox::TResultatMouvement TDirectoryListBox::va_vers(const std::string& chemin) {
    if (chemin.empty())
        return TResultatMouvement::faite;
    std::string nouveau = normalise_repertoire(chemin);
    if (nouveau == repertoire)
        return TResultatMouvement::faite;
    if (nouveau.empty())
        return TResultatMouvement::absente;
    const std::optional<TLecture> lu = lit_dossier(nouveau);
    if (!lu)
        return TResultatMouvement::abandonnee;
    if (!lu->existe)
        return TResultatMouvement::absente;
    change_repertoire(nouveau, *lu->entrees);
    return TResultatMouvement::faite;
}

void TDirectoryListBox::change_repertoire(const std::string& nouveau,
                                          const std::vector<TEntreeRepertoire>& entrees) {
    // The drive selector is told only on the first folder or when the first character changes,
    // compared without case. nouveau is never empty here, because va_vers returns before reaching
    // this.
    bool autre_lecteur =
        repertoire.empty() || std::toupper(static_cast<unsigned char>(repertoire[0])) !=
                                  std::toupper(static_cast<unsigned char>(nouveau[0]));
    if (autre_lecteur && DriveCombo != nullptr)
        DriveCombo->montre_lecteur(nouveau[0]);
    repertoire = nouveau;
    fixe_rep_courant_lecteur(repertoire);
    montre(entrees);
}

void TDirectoryListBox::relit() {
    const std::optional<TLecture> lu = lit_dossier(repertoire);
    if (lu)
        montre(*lu->entrees);
}

void TDirectoryListBox::montre(const std::vector<TEntreeRepertoire>& entrees) {
    construit_liste(entrees);
    // The file list takes the entries just read: a folder is read once for
    // both lists.
    if (liste_fichiers != nullptr)
        liste_fichiers->fixe_repertoire(repertoire, entrees);
    emit OnChange();
}

void TDirectoryListBox::construit_liste(const std::vector<TEntreeRepertoire>& entrees) {
    std::vector<std::string> textes;
    std::vector<int> niveaux;
    std::vector<TIconeLigne> icones;
    // The paths are rebuilt alongside the rows, so row n opens chemins[n].
    chemins.clear();
    auto ajoute = [&](const std::string& texte, int niveau, TIconeLigne icone,
                      const std::string& chemin) {
        textes.push_back(texte);
        niveaux.push_back(niveau);
        icones.push_back(icone);
        chemins.push_back(chemin);
    };
    TCheminDecoupe morceaux = decoupe_chemin(repertoire);
    // A path without a root gives an empty list with no row selected.
    if (!morceaux.racine.empty()) {
        std::string chemin = morceaux.racine;
        ajoute(morceaux.racine, 0, TIconeLigne::lecteur, chemin);
        for (std::size_t i = 0; i < morceaux.dossiers.size(); ++i) {
            chemin = joint_chemin(chemin, morceaux.dossiers[i]);
            ajoute(morceaux.dossiers[i], static_cast<int>(i + 1), TIconeLigne::dossier_ouvert,
                   chemin);
        }
        // For two folders a and b under the root, the rows are root, a and b at levels 0, 1 and 2,
        // then the subfolders at level 3.
        int niveau = static_cast<int>(morceaux.dossiers.size()) + 1;
        for (const TEntreeRepertoire& e : entrees) {
            // Hidden folders stay out of the way, as in the file list.
            if ((e.attributs & attr_repertoire) == 0 || (e.attributs & attr_cache) != 0 ||
                e.nom == "." || e.nom == "..")
                continue;
            ajoute(e.nom, niveau, TIconeLigne::dossier_ferme, joint_chemin(repertoire, e.nom));
        }
    }
    // The current folder's row is the last path row, whose index equals the number of folders
    // below the root: row 2 in the example above.
    int courante = static_cast<int>(morceaux.dossiers.size());
    modele->remplace(std::move(textes), std::move(niveaux), std::move(icones));
    if (!chemins.empty()) {
        QModelIndex index = modele->index(courante);
        setCurrentIndex(index);
        scrollTo(index);
    }
}

void TDirectoryListBox::ouvre_ligne(int ligne) {
    // Rows with no kept path are ignored, such as -1 from an invalid index.
    if (ligne >= 0 && static_cast<std::size_t>(ligne) < chemins.size())
        fixe_repertoire(chemins[static_cast<std::size_t>(ligne)]);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* evenement) {
    // Listeners see the key before the list acts on it, for example before the current row moves.
    emit OnKeyDown(evenement);
    QListView::keyPressEvent(evenement);
}

void TDirectoryListBox::mouseMoveEvent(QMouseEvent* evenement) {
    emit OnMouseMove(evenement);
    QListView::mouseMoveEvent(evenement);
}
