// The window's commands: the handlers bound to the controls' events (reset,
// STOP, Esc, quit, help, copy, Traiter, the navigation and mask entry) and
// the error box they show. Each of them may run between two
// entries of a walk in progress, nested in the run: none assumes that the
// window is idle.
#include "window/TForm1.h"

#include "window/boites_message.h"
#include "window/chemin_bureau.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/controles/TRadioGroup.h"
#include "window/enregistre_catalogue.h"
#include "window/masques_valides.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

std::string texte(const QLineEdit* zone) {
    return zone->text().toStdString();
}

bool est_entree(const QKeyEvent* touche) {
    return touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
}

} // namespace

void TForm1::affiche_rep_courant() {
    Label1->Caption(DirectoryListBox1->Directory());
    Label2->Caption(std::to_string(FileListBox1->nombre_elements()) +
                    " fichiers dans rep. courant");
}

void TForm1::DirectoryListBox1Change() {
    Label9->Caption(DirectoryListBox1->Directory());
}

void TForm1::DirectoryListBox1MouseMove() {
    affiche_rep_courant();
}

void TForm1::FilterComboBox1Change() {
    affiche_rep_courant();
}

void TForm1::SpeedButton1Click() {
    // Once the program is to end, no new run starts.
    if (fin.demandee())
        return;
    marche([this] { moteur.SpeedButton1Click(); });
}

void TForm1::affiche_exception(const std::exception_ptr& erreur) {
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception& e) {
        affiche_erreur_fenetre(e.what());
    } catch (...) {
        affiche_erreur_fenetre("Erreur inattendue");
    }
}

void TForm1::affiche_erreur_fenetre(const std::string& texte) {
    // Once the program is to end, no box holds it back.
    if (fin.demandee())
        return;
    affiche_erreur(this, QString::fromUtf8(texte + "."));
}

void TForm1::lie_evenements() {
    connect(DirectoryListBox1, &TDirectoryListBox::OnChange, this,
            [this] { protege([this] { DirectoryListBox1Change(); }); });
    connect(DirectoryListBox1, &TDirectoryListBox::OnMouseMove, this,
            [this] { protege([this] { DirectoryListBox1MouseMove(); }); });
    connect(DirectoryListBox1, &TDirectoryListBox::OnKeyDown, this,
            [this](QKeyEvent* e) { protege([this, e] { DirectoryListBox1KeyDown(e); }); });
    connect(FilterComboBox1, &TFilterComboBox::OnChange, this,
            [this] { protege([this] { FilterComboBox1Change(); }); });
    connect(FileListBox1, &TFileListBox::OnDblClick, this,
            [this] { protege([this] { FileListBox1DblClick(); }); });
    FileEdit->installEventFilter(this);
    for (QPushButton* bouton : {Button1, Button4, Button5, Button6})
        bouton->installEventFilter(this);

    auto clic = [this](QAbstractButton* bouton, void (TForm1::*gestionnaire)()) {
        connect(bouton, &QAbstractButton::clicked, this, [this, gestionnaire] {
            protege([this, gestionnaire] { (this->*gestionnaire)(); });
        });
    };
    installe_enregistrement_catalogue(*this);
    clic(SpeedButton1, &TForm1::SpeedButton1Click);
    clic(SpeedButton3, &TForm1::Copierdanslepressepaier1Click);
    clic(SpeedButton2, &TForm1::SpeedButton2Click);
    clic(SpeedButton4, &TForm1::SpeedButton2Click);
    clic(SpeedButton_initialisation, &TForm1::SpeedButton_initialisationClick);
    clic(CheckBox2_fichier_autorise, &TForm1::SpeedButton_initialisationClick);
    clic(CheckBox_extension_exclue, &TForm1::SpeedButton_initialisationClick);
    clic(CheckBox_taille_limite_inf, &TForm1::SpeedButton_initialisationClick);
    clic(Button6, &TForm1::Button6Click);
    clic(Button5, &TForm1::Button5Click);
    clic(Button1, &TForm1::Button1Click);
    clic(Button4, &TForm1::Button4Click);
    for (TRadioGroup* groupe : {RadioGroup_que_fic_ou_non, RadioGroup_sous_rep_recursif})
        connect(groupe, &TRadioGroup::OnClick, this,
                [this] { protege([this] { SpeedButton_initialisationClick(); }); });
}

void TForm1::Copierdanslepressepaier1Click() {
    moteur.Copierdanslepressepaier1Click();
}

void TForm1::SpeedButton_initialisationClick() {
    moteur.SpeedButton_initialisationClick();
}

void TForm1::SpeedButton2Click() {
    // When idle the program ends at once. During a run this is the
    // processing of events between two entries: the request waits until
    // the run has returned, the window on screen meanwhile, and the run's
    // message box does not wait for the user.
    if (fin.quitte())
        fin.demande_fin();
}

void TForm1::Button6Click() {
    etat.arret_demande = true;
    Panel3->show();
    // Drawn now: a walk keeps the thread busy between two pumps of events.
    // The window's repaint leaves out a child shown just before it, which
    // would wait for its own update from the event loop: the notice is
    // painted by itself.
    repaint();
    Panel3->repaint();
}

void TForm1::Button5Click() {
    Memo3->setVisible(!Memo3->isVisible());
}

void TForm1::FileListBox1DblClick() {}

void TForm1::DirectoryListBox1KeyDown(QKeyEvent* evenement) {
    // Only the first key-down of the Ctrl key itself starts a walk: a held
    // key repeats its key-down, and Ctrl is also held for shortcuts.
    if (evenement->key() != Qt::Key_Control || evenement->isAutoRepeat() || fin.demandee())
        return;
    // The walk lets events run between its entries: a press meanwhile would
    // start a walk inside this one, and presses enough would exhaust the
    // stack. It is ignored; the walk under way goes on.
    if (marche_ctrl_en_cours)
        return;
    marche_ctrl_en_cours = true;
    marche([this] {
        // Cleared however the walk ends, by an exception too.
        struct TFinMarche {
            bool& en_cours;
            ~TFinMarche() { en_cours = false; }
        } fin{marche_ctrl_en_cours};
        moteur._stocke_dans_memo(DirectoryListBox1->Directory(), texte(FileEdit), 0);
    });
}

void TForm1::FileEditKeyUp(QKeyEvent* evenement) {
    // A held key repeats its release as well as its press on this
    // platform: only the real release counts.
    if (evenement->isAutoRepeat())
        return;
    Label7->Caption(texte(FileEdit));
    if (est_entree(evenement) && entree_pressee_dans_masque) {
        entree_pressee_dans_masque = false;
        FileListBox1->fixe_masque(texte(FileEdit));
        affiche_rep_courant();
    }
}

void TForm1::FormKeyDown(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_Escape)
        etat.arret_demande = true;
}

void TForm1::Button1Click() {
    const QString valide = QString::fromStdString(masques_valides(texte(FileEdit)));
    FileEdit->setText(valide);
    std::string erreur;
    if (!FileListBox1->applique_chemin(valide.toStdString(), erreur)) {
        // A newer move of the browser, or the program's end, took over while
        // a folder had not answered: Valider goes no further.
        if (erreur.empty())
            return;
        // The folder read again in place has written the file list's mask
        // into the box: the user gets back the text that failed, to mend it.
        FileEdit->setText(valide);
        affiche_erreur_fenetre(erreur);
        return;
    }
    SpeedButton_initialisationClick();
    Label7->Caption(texte(FileEdit));
}

void TForm1::Button4Click() {
    // One move of the browser: a newer one begun while a folder had not
    // answered ends it.
    TRequeteNavigation requete;
    DriveComboBox1->fixe_lecteur('c');
    if (requete.perimee())
        return;
    const std::optional<std::string> bureau = demande_en_fond<std::string>(&chemin_bureau);
    if (!bureau)
        return;
    DirectoryListBox1->fixe_repertoire(*bureau);
    if (requete.perimee())
        return;
    const std::string& courant = DirectoryListBox1->Directory();
    if (!courant.empty())
        DriveComboBox1->fixe_lecteur(courant[0]);
}
