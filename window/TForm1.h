#pragma once
// The program's single window: every control at its designed place, the
// file-system browser, start-up, and the handlers bound to the controls'
// events. The processing run itself is the engine's; the window answers its
// settings from the controls and shows what it writes.
#include "engine/TEtatTraitement.h"
#include "engine/TMoteur.h"
#include "memory/place_dernier_rep.h"
#include "window/TControlesFenetre.h"
#include "window/TReglagesFenetre.h"
#include "window/TServicesFenetre.h"
#include "window/TSortiesFenetre.h"
#include "window/controles/attente_disque.h"
#include "window/enregistrements_fenetre.h"
#include "window/fin_fenetre.h"

#include <QWidget>

#include <exception>
#include <optional>
#include <string>

class QScrollArea;

class TForm1 : public QWidget, public TControlesFenetre, public TServicesFenetre {
    Q_OBJECT
public:
    // The outer size and place of the window as designed.
    static constexpr int largeur_fenetre = 1623;
    static constexpr int hauteur_fenetre = 789;
    static constexpr int gauche_fenetre = 268;
    static constexpr int haut_fenetre = 180;

    // The program file is the running one.
    TForm1();
    // The program file given as Windows path text: its folder holds
    // ~korvex.rep.
    explicit TForm1(const std::string& chemin_programme_fichier);
    ~TForm1() override;

    TEtatTraitement etat;
    // Where ~korvex.rep lives and the start folder when nothing is
    // remembered: beside the program, or the user's own folders for an
    // installed program.
    TPlaceDernierRep place_memoire;

    // Start-up.
    void FormCreate();
    void InitialiserExplorateur();
    void affiche_rep_courant() override;

    // Event handlers, each under the name of its control and event.
    void DirectoryListBox1Change();
    void DirectoryListBox1MouseMove();
    void FilterComboBox1Change();
    void SpeedButton1Click();
    void Copierdanslepressepaier1Click();
    void SpeedButton2Click();
    void SpeedButton_initialisationClick();
    void Button6Click();
    void Button5Click();
    void FileListBox1DblClick();
    void DirectoryListBox1KeyDown(QKeyEvent* evenement);
    void FileEditKeyUp(QKeyEvent* evenement);
    void FormKeyDown(QKeyEvent* evenement);
    void Button1Click();
    void Button4Click();

    // Shows the error of a handler in the error box: the text of a failed
    // integer conversion followed by a period, as users of the catalogue
    // know it.
    void affiche_exception(const std::exception_ptr& erreur);
    // The error box, with the error's text and a period.
    void affiche_erreur_fenetre(const std::string& texte);

    bool fin_demandee() const override { return fin.demandee(); }

    // Stores the folder in ~korvex.rep in the background: a program folder
    // on a volume that does not answer never holds the window. A failure
    // sounds the beep once the store has ended.
    void enregistre_dernier_rep(const std::string& rep) override;
    // Waits until every store asked has ended, at most 5 s: the program's
    // end leaves ~korvex.rep written when the disk answers, and a disk that
    // hangs does not keep the program alive.
    void attend_enregistrements() { enregistrements.attend(); }

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool event(QEvent* evenement) override;

private:
    // Finds, in the background, where ~korvex.rep lives, and reads the drive
    // letters remembered beside it; waits a while for them, so that volumes
    // seen before take their letters back when the drive selector lists
    // the drives.
    void retrouve_memoire();
    // The place found (the designed one when it has not come yet).
    TPlaceDernierRep place_trouvee() const;
    // The window's place and size on the screen, centred where it fits.
    void place_sur_ecran();
    // The window's colour.
    void colore();
    void cree_controles();
    void cree_colonne_exploration();
    void cree_colonne_options();
    void cree_commandes();
    void cree_colonne_resultats();
    void cree_bandeau();
    void fixe_ordre_tabulation();
    void ajuste_legendes();
    void lie_evenements();
    void ajuste_cadre();
    // Controls anchored to the right or bottom edge keep their distance to
    // it once the client area is larger than designed.
    void ancre_controles();
    // A control of the window holds the keyboard focus.
    bool controle_a_le_focus() const;
    // Enter that no control used itself: the focused push button, or the
    // default button Valider.
    void entree_bouton_par_defaut();

    // Runs a walk that lets the window's events run between its entries. A
    // quit asked meanwhile ends the program once the outermost walk has
    // returned: until then the window stays on screen.
    template <class F> void marche(F&& travail) {
        fin.marche([this, &travail] { protege(travail); });
    }

    // Runs a handler's work so that no exception reaches the event loop.
    template <class F> void protege(F&& travail) {
        try {
            travail();
        } catch (...) {
            affiche_exception(std::current_exception());
        }
    }

    // The waits of the window on the disk; alive before any control.
    TContexteAttente contexte_attente;
    // The search of the place of ~korvex.rep, the reading of the drive
    // letters and the stores of both: the stores wait for the search and
    // the reading, however late, the start-up only a while.
    TEnregistrementsFenetre enregistrements;
    // Quit, the walks under way, the program's end.
    TFinFenetre fin{*this, etat, contexte_attente, enregistrements};
    std::string chemin_programme_fichier;
    TReglagesFenetre reglages;
    TSortiesFenetre sorties;
    TMoteur moteur;
    // The client area scrolls where the screen is smaller than the window:
    // the controls live in `client`, never smaller than designed, inside
    // the scroll area `defilement` that fills the window.
    QScrollArea* defilement = nullptr;
    QWidget* client = nullptr;
    // The client size against which the anchored controls keep their
    // distances to the right and bottom edges: the designed one.
    QSize taille_reference;
    // The outer size the window opens with: the designed one, or less on a
    // small screen.
    QSize taille_ouverture;
    bool cadre_ajuste = false;
    // A walk of the Ctrl key in the folder list is under way.
    bool marche_ctrl_en_cours = false;
    // Enter was pressed in the mask box, which has kept the focus since:
    // only the release of such a key applies the mask. The Enter that
    // dismisses Valider's error box is released in the mask box too, and
    // would otherwise make the text just refused the file list's mask.
    bool entree_pressee_dans_masque = false;
};
