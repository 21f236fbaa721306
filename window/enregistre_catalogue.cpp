#include "window/enregistre_catalogue.h"

#include "engine/fichier_catalogue.h"
#include "memory/dossier_catalogue.h"
#include "window/TForm1.h"
#include "window/boites_message.h"
#include "window/controles/TMemo.h"
#include "window/controles/attente_disque.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace {

// How long Ctrl+S waits for the folder of the last catalogue kept before
// the dialog opens in the home folder, as start-up waits for the
// remembered folder: a share that hangs never keeps the dialog away.
constexpr std::chrono::milliseconds limite_dossier_catalogue{2000};

// Whether the list holds anything to keep: a list emptied by a reset, or
// whose text the user wiped, holds no line but empty ones.
bool liste_vide(const std::vector<std::string>& lignes) {
    return std::all_of(lignes.begin(), lignes.end(),
                       [](const std::string& ligne) { return ligne.empty(); });
}

struct TFiltre {
    const char* texte;
    const char* extension;
};

// The forms written, the first the one offered.
constexpr TFiltre filtres[] = {
    {"Classeur Excel (*.xlsx)", "xlsx"},
    {"Page web HTML (*.html)", "html"},
    {"Texte séparé par des tabulations (*.tsv)", "tsv"},
    {"Classeur OpenDocument (*.ods)", "ods"},
};

// Whether the user lets an existing file be replaced.
bool remplacement_accepte(QWidget* parent, const QString& chemin) {
    QMessageBox boite(QMessageBox::Question, QStringLiteral("KorVex"),
                      QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?")
                          .arg(QFileInfo(chemin).fileName()),
                      QMessageBox::NoButton, parent);
    QPushButton* oui = boite.addButton(QStringLiteral("Remplacer"), QMessageBox::AcceptRole);
    boite.setDefaultButton(boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
    boite.exec();
    return boite.clickedButton() == oui;
}

// Qt's own file dialog, its texts in French (the program loads no
// translation of Qt); the extension of the chosen filter is added to a name
// that asks for no form.
std::optional<std::string> choisit_fichier(QWidget* parent, const std::string& dossier) {
    QFileDialog dialogue(parent, QStringLiteral("Enregistrer le catalogue..."),
                         QFile::decodeName(QByteArray::fromStdString(dossier)));
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    QStringList textes;
    for (const TFiltre& filtre : filtres)
        textes << QString::fromUtf8(filtre.texte);
    dialogue.setNameFilters(textes);
    dialogue.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialogue.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue.setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    dialogue.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    dialogue.selectFile(QStringLiteral("catalogue.xlsx"));
    for (;;) {
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return std::nullopt;
        QString chemin = dialogue.selectedFiles().constFirst();
        const qsizetype choisi = textes.indexOf(dialogue.selectedNameFilter());
        const QString suffixe =
            QStringLiteral(".") +
            QString::fromUtf8(filtres[choisi < 0 ? 0 : static_cast<std::size_t>(choisi)].extension);
        if (!format_du_fichier(QFile::encodeName(chemin).toStdString()))
            chemin += suffixe;
        if (!QFileInfo::exists(chemin) || remplacement_accepte(parent, chemin))
            return QFile::encodeName(chemin).toStdString();
        dialogue.selectFile(chemin);
    }
}

} // namespace

void installe_enregistrement_catalogue(TForm1& fenetre) {
    auto* raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &fenetre);
    raccourci->setContext(Qt::WindowShortcut);
    QObject::connect(raccourci, &QShortcut::activated, &fenetre,
                     [&fenetre] { enregistre_catalogue_fenetre(fenetre); });
}

void enregistre_catalogue_fenetre(TForm1& fenetre) {
    // A handler: nothing it raises may reach the event loop.
    try {
        // The window never waits on a volume: the remembered folder is read,
        // and the file written, in the background while its events run. Each
        // call owns copies of what it needs, for it may end after the window.
        if (liste_vide(fenetre.Memo2->lignes())) {
            affiche_message(&fenetre, QStringLiteral("Le catalogue est vide : il n'y a rien à "
                                                     "enregistrer."));
            return;
        }
        const TPlaceDernierRep place = fenetre.place_memoire;
        const std::optional<std::string> retenu = demande_en_fond<std::string>(
            [place] { return dossier_catalogue_lecture(place); }, false, limite_dossier_catalogue);
        const TContexteAttente* contexte = TContexteAttente::actif();
        if (contexte != nullptr && contexte->fin)
            return;
        // Late, the folder counts as one no longer there.
        std::string dossier = retenu.value_or(std::string());
        if (dossier.empty())
            dossier = QFile::encodeName(QDir::homePath()).toStdString();
        const std::optional<std::string> chemin =
            choix_fichier_catalogue_remplace ? choix_fichier_catalogue_remplace(&fenetre, dossier)
                                             : choisit_fichier(&fenetre, dossier);
        if (!chemin)
            return;
        const std::optional<TFormatCatalogue> format = format_du_fichier(*chemin);
        if (!format) {
            affiche_erreur(&fenetre, QStringLiteral("Le nom du fichier doit finir par .xlsx, "
                                                    ".html, .tsv ou .ods."));
            return;
        }
        // The lines as they stand once the file is chosen.
        demande_en_fond<bool>(
            [place, chemin = *chemin, format = *format, lignes = fenetre.Memo2->lignes(),
             reels = fenetre.etat.chemins_reels_memo2, octets = fenetre.etat.octets_memo2] {
                enregistre_catalogue(chemin, format, lignes, reels, octets);
                const auto barre = chemin.find_last_of('/');
                if (barre != std::string::npos)
                    dossier_catalogue_enregistre(place, barre == 0 ? "/" : chemin.substr(0, barre));
                return true;
            },
            false);
    } catch (const std::exception& erreur) {
        affiche_erreur(&fenetre, QString::fromUtf8(erreur.what()));
    } catch (...) {
        affiche_erreur(&fenetre, QStringLiteral("Le catalogue n'a pas pu être enregistré."));
    }
}
