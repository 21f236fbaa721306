#include "window/controles/TFileListBox.h"

#include "platform/chemins/chemins.h"
#include "platform/parcours/enumeration.h"
#include "platform/systeme/requetes.h"
#include "window/controles/TModeleListe.h"
#include "window/controles/chemins_explorateur.h"
#include "window/controles/lecture_dossier.h"
#include "window/controles/masque_fichiers.h"

#include <QLineEdit>

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), modele(new TModeleListe(this)) {
    setModel(modele);
    setItemDelegate(new TDelegueLigne(hauteur_element, this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& courant) {
                if (courant.isValid())
                    ecrit_zone_nom();
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit OnDblClick(); });
}

const std::vector<std::string>& TFileListBox::elements() const {
    return modele->textes();
}

void TFileListBox::fixe_repertoire(const std::string& chemin) {
    std::optional<TLecture> lu;
    if (!chemin.empty() && !(lu = lit_dossier(chemin)))
        return;
    repertoire = chemin;
    remplit(lu ? *lu->entrees : std::vector<TEntreeRepertoire>{});
}

void TFileListBox::fixe_repertoire(const std::string& chemin,
                                   const std::vector<TEntreeRepertoire>& entrees) {
    repertoire = chemin;
    remplit(entrees);
}

void TFileListBox::fixe_masque(const std::string& nouveau) {
    if (nouveau == masque)
        return;
    // The mask changes once its folder has answered: a move abandoned
    // meanwhile keeps the former mask and list.
    std::optional<TLecture> lu;
    if (!repertoire.empty() && !(lu = lit_dossier(repertoire)))
        return;
    masque = nouveau;
    remplit(lu ? *lu->entrees : std::vector<TEntreeRepertoire>{});
}

void TFileListBox::lit() {
    if (repertoire.empty()) {
        remplit({});
        return;
    }
    if (const std::optional<TLecture> lu = lit_dossier(repertoire))
        remplit(*lu->entrees);
}

void TFileListBox::remplit(const std::vector<TEntreeRepertoire>& entrees) {
    TMasqueFichiers motifs(masque);
    std::vector<std::string> noms;
    for (const TEntreeRepertoire& entree : entrees) {
        if ((entree.attributs & (attr_repertoire | attr_cache)) != 0)
            continue;
        // The entries come in name order; a name matching two patterns is
        // shown twice, side by side.
        for (int n = motifs.correspondances(entree.nom); n > 0; --n)
            noms.push_back(entree.nom);
    }
    modele->remplace(std::move(noms));
    ecrit_zone_nom();
}

std::string TFileListBox::nom_selectionne() const {
    // The current row is the selected one: the list selects one row at most,
    // and the current row changes before the selection does.
    QModelIndex courant = currentIndex();
    if (!courant.isValid())
        return {};
    return elements()[static_cast<std::size_t>(courant.row())];
}

std::string TFileListBox::FileName() const {
    std::string nom = nom_selectionne();
    return nom.empty() ? std::string() : joint_chemin(repertoire, nom);
}

void TFileListBox::selectionne(int ligne) {
    if (ligne < 0 || ligne >= nombre_elements()) {
        selectionModel()->clearSelection();
        setCurrentIndex(QModelIndex());
        ecrit_zone_nom();
        return;
    }
    setCurrentIndex(modele->index(ligne));
}

void TFileListBox::fixe_zone_nom(QLineEdit* zone) {
    FileEdit = zone;
    ecrit_zone_nom();
}

void TFileListBox::ecrit_zone_nom() {
    if (FileEdit == nullptr)
        return;
    std::string nom = nom_selectionne();
    FileEdit->setText(QString::fromUtf8(nom.empty() ? masque : nom));
    FileEdit->selectAll();
}

bool TFileListBox::applique_chemin(const std::string& texte, std::string& erreur) {
    erreur.clear();
    if (texte.empty() || texte == FileName())
        return true;
    // Every step is one move of the browser, and the folder part is read
    // once for the test and the lists.
    TRequeteNavigation requete;
    TLectureUnique une_lecture;

    std::string courant = DirList != nullptr ? DirList->Directory() : repertoire;
    // Split at the last separator; a colon counts only as a drive's
    // ("C:*.mkv"): elsewhere it is a byte of a name here.
    std::size_t separateur = texte.find_last_of("\\/");
    if (separateur == std::string::npos && texte.size() >= 2 && texte[1] == ':')
        separateur = 1;
    std::string dossier = courant;
    std::string partie_fichier = texte;
    if (separateur != std::string::npos) {
        partie_fichier = texte.substr(separateur + 1);
        std::string partie_dossier = texte.substr(0, separateur + 1);
        // "films\" names the folder "films", "C:\" the root, "C:" a drive;
        // "/" separates as "\" does.
        if (partie_dossier.size() > 1 &&
            (partie_dossier.back() == '\\' || partie_dossier.back() == '/') &&
            partie_dossier[partie_dossier.size() - 2] != ':')
            partie_dossier.pop_back();
        dossier = resout_repertoire(partie_dossier, courant, &rep_courant_lecteur);
        std::optional<TLecture> lu;
        if (!dossier.empty() && !(lu = lit_dossier(normalise_repertoire(dossier))))
            return false;
        if (!lu || !lu->existe) {
            erreur = "Chemin incorrect - " + texte;
            return false;
        }
    }

    // The folder list moves there, or reads its folder again in place when
    // it is there already; the file list follows it.
    if (DirList != nullptr) {
        if (normalise_repertoire(dossier) == DirList->Directory())
            DirList->relit();
        else
            DirList->fixe_repertoire(dossier);
    } else {
        fixe_repertoire(normalise_repertoire(dossier));
    }
    if (requete.perimee())
        return false;

    if (partie_fichier.find_first_of("*?") != std::string::npos) {
        fixe_masque(partie_fichier);
        return !requete.perimee();
    }
    if (partie_fichier.empty())
        return true;

    std::string chemin = joint_chemin(repertoire, partie_fichier);
    struct TNature {
        bool repertoire = false;
        bool fichier = false;
    };
    const std::optional<TNature> nature = demande_en_fond<TNature>([chemin] {
        TNature n;
        n.repertoire = repertoire_existe(chemin);
        n.fichier = !n.repertoire && fichier_existe(chemin);
        return n;
    });
    if (!nature)
        return false;
    if (nature->repertoire) {
        if (DirList != nullptr)
            DirList->fixe_repertoire(chemin);
        else
            fixe_repertoire(normalise_repertoire(chemin));
        return !requete.perimee();
    }
    if (nature->fichier) {
        auto ligne = [this, &partie_fichier] {
            const std::vector<std::string>& noms = elements();
            for (std::size_t i = 0; i < noms.size(); ++i)
                if (noms[i] == partie_fichier)
                    return static_cast<int>(i);
            return -1;
        };
        // A file that the mask hides becomes the mask, so that it shows.
        if (ligne() < 0)
            fixe_masque(partie_fichier);
        if (requete.perimee())
            return false;
        selectionne(ligne());
        return true;
    }
    erreur = "Nom de fichier incorrect - " + texte;
    return false;
}
