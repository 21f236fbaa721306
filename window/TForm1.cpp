#include "window/TForm1.h"

#include "engine/UTIL.h"
#include "engine/reglages_demarrage.h"
#include "memory/dernier_rep.h"
#include "memory/place_dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/requetes.h"
#include "platform/texte/entier.h"
#include "window/boites_message.h"
#include "window/centrage.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/controles/TRadioGroup.h"
#include "window/controles/attente_disque.h"
#include "window/controles/chemins_explorateur.h"
#include "window/controles/lecture_dossier.h"
#include "window/controles/polices.h"
#include "window/textes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

// The resources of a static library must be registered by hand, from the
// global namespace.
static void enregistre_ressources() {
    Q_INIT_RESOURCE(fenetre);
}

namespace {

// How long start-up waits for the remembered folder before it opens as
// when that folder is missing, and for the folder of the process.
constexpr std::chrono::milliseconds limite_dossier_memorise{2000};
constexpr std::chrono::milliseconds limite_depart{2000};
// How long start-up waits for where ~korvex.rep lives, for the drive letters
// and for the remembered folder's text; late, it opens as when nothing is
// remembered.
constexpr std::chrono::milliseconds limite_memoire{2000};

// The folder the process was started in, where the browsing controls stand
// before start-up points them elsewhere.
std::string repertoire_du_processus() {
    std::error_code erreur;
    std::filesystem::path courant = std::filesystem::current_path(erreur);
    return erreur ? std::string("C:\\") : chemin_windows(courant.string());
}

} // namespace

TForm1::TForm1() : TForm1(chemin_programme()) {}

TForm1::TForm1(const std::string& chemin_programme_fichier)
    : QWidget(nullptr), chemin_programme_fichier(chemin_programme_fichier), reglages(*this),
      sorties(*this, *this, *this), moteur(etat, reglages, sorties),
      taille_reference(largeur_fenetre, hauteur_fenetre),
      taille_ouverture(largeur_fenetre, hauteur_fenetre) {
    enregistre_ressources();
    substitue_polices();
    setObjectName("Form1");
    setWindowTitle("  K o r V e x 2.4");
    // The picture of the desktop entry, built in so that a program run from
    // its build folder shows it in its title bar and task switcher too.
    setWindowIcon(QIcon(QStringLiteral(":/window/korvex.svg")));
    setFont(police(11));
    setAutoFillBackground(true);
    resize(largeur_fenetre, hauteur_fenetre);
    move(gauche_fenetre, haut_fenetre);

    // A volume that keeps start-up waiting does not keep the window off the
    // screen: it shows, in its place, and answers meanwhile.
    contexte_attente.montre_fenetre = [this] {
        place_sur_ecran();
        colore();
        show();
    };
    retrouve_memoire();
    cree_controles();
    // Shown already, while start-up waited on the disk: the controls made
    // since show too, and the frame is taken into account now.
    if (isVisible()) {
        defilement->show();
        if (!cadre_ajuste)
            ajuste_cadre();
    }
    // Start-up points both lists at a folder and reads it again several
    // times over: each folder is read once, all of them getting that one
    // reading.
    TLectureUnique une_lecture;
    std::string depart = repertoire_du_processus();
    // A folder of the process that does not answer leaves the lists empty.
    if (lit_dossier(depart, limite_depart)) {
        DirectoryListBox1->fixe_repertoire(depart);
        FileListBox1->fixe_repertoire(DirectoryListBox1->Directory());
    }
    lie_evenements();

    FormCreate();
    contexte_attente.montre_fenetre = nullptr;
}

TForm1::~TForm1() = default;

void TForm1::retrouve_memoire() {
    enregistrements.memoire().retrouve(rep_du_programme(chemin_programme_fichier));
    attend_appel(*enregistrements.memoire().lecture_lettres(), limite_memoire, false);
}

TPlaceDernierRep TForm1::place_trouvee() const {
    return enregistrements.memoire().place_trouvee({etat.rep_programme, etat.rep_programme});
}

void TForm1::FormCreate() {
    etat.rep_programme = rep_du_programme(chemin_programme_fichier);
    // A state folder that does not answer in time counts as an unreadable
    // ~korvex.rep: the browser opens on the folder it falls back to.
    const std::optional<std::string> dernier = demande_en_fond<std::string>(
        [recherche = *enregistrements.memoire().recherche_place()] {
            try {
                return premiere_ligne_lecture(recherche.resultat().dossier, suffixe_dernier_rep);
            } catch (...) {
                return std::string();
            }
        },
        false, limite_memoire);
    place_memoire = place_trouvee();
    etat.dernier_rep = dernier.value_or(std::string());
    InitialiserExplorateur();
    Button1->setDefault(true);
    etat.nb_fichiers = 0;
    Memo1->setFont(police_courier(11));
    Memo1->vide();
    DirectoryListBox1MouseMove();
    place_sur_ecran();
    ListBox1->vide();
    etat.arret_demande = false;
    Memo3->setGeometry(Label28->x(), Memo1->y() + 10, 402, 475);
    Memo3->hide();
    Edit2->setText(QString::fromStdString(reglages_demarrage().extensions_exclues));
    Edit3->setText(QString::fromStdString(reglages_demarrage().fichiers_acceptes));
    for (auto [exemple, ligne] :
         {std::pair{Label24, exemple_ligne_1}, {Label25, exemple_ligne_2}}) {
        std::string texte = ligne;
        UTIL::remplace_car('|', '#', texte);
        exemple->Caption(texte);
    }
    colore();
    etat.nb_exclus = 0;
    // The first control in Tab order takes the focus when the window opens.
    DirectoryListBox1->setFocus();
}

void TForm1::place_sur_ecran() {
    // Screens and windows are measured in the window's own pixels, which
    // a scaled display makes larger than the screen's.
    if (QScreen* ecran = QGuiApplication::primaryScreen(); ecran != nullptr) {
        const QRect place =
            place_fenetre(ecran->geometry(), ecran->availableGeometry(),
                          {largeur_fenetre, hauteur_fenetre}, {gauche_fenetre, haut_fenetre});
        taille_ouverture = place.size();
        resize(taille_ouverture);
        move(place.topLeft());
    }
}

void TForm1::colore() {
    QPalette couleurs = palette();
    couleurs.setColor(QPalette::Window, QColor(214, 214, 214));
    setPalette(couleurs);
}

void TForm1::InitialiserExplorateur() {
    {
        // The steps up to the file list's reading are one move of the
        // browser: should the user move it while a folder has not answered,
        // the user's move stands and start-up goes on from the filter list.
        TRequeteNavigation requete;
        std::string depart = etat.dernier_rep;
        // A remembered folder that has not said in time that it is there
        // counts as missing; its answer, whenever it comes, changes nothing.
        // Once it has, its entries are waited for, however many they are:
        // the folder the user worked on opens, and stays remembered.
        std::optional<TLecture> lu;
        if (!depart.empty()) {
            const std::optional<bool> existe = demande_en_fond<bool>(
                [depart] { return repertoire_existe(depart); }, true, limite_dossier_memorise);
            if (fin.demandee())
                return;
            if (existe && *existe)
                lu = lit_dossier(depart);
        }
        if (fin.demandee())
            return;
        if (!requete.perimee() && !(lu && lu->existe)) {
            // The program folder, or the home folder for an installed program.
            depart = place_memoire.repli;
            etat.dernier_rep = place_memoire.repli;
            lu = depart.empty() ? std::optional<TLecture>(TLecture{}) : lit_dossier(depart);
            if (fin.demandee())
                return;
        }
        if (!requete.perimee()) {
            if (!(lu && lu->existe)) {
                affiche_message(
                    this, QString::fromUtf8("Le répertoire spécifié n'existe pas : " + depart));
                return;
            }
            DriveComboBox1->fixe_lecteur(depart[0]);
            DirectoryListBox1->fixe_repertoire(depart);
            FileListBox1->fixe_repertoire(normalise_repertoire(depart));
            DirectoryListBox1->relit();
            FileListBox1->relit();
        }
    }
    if (fin.demandee())
        return;
    FilterComboBox1->fixe_filtre(filtre_demarrage);
    FilterComboBox1->fixe_index(0);
    FileListBox1->fixe_zone_nom(FileEdit);
    DirectoryListBox1->fixe_liste_fichiers(FileListBox1);
}

void TForm1::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    // The window may show before its controls are made (start-up waiting
    // on the disk).
    if (defilement != nullptr)
        defilement->setGeometry(rect());
}

bool TForm1::event(QEvent* evenement) {
    bool resultat = QWidget::event(evenement);
    QEvent::Type type = evenement->type();
    if (!cadre_ajuste && client != nullptr && isVisible() &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
        ajuste_cadre();
    return resultat;
}

void TForm1::ajuste_cadre() {
    // The designed size is the outer one, frame and title bar included: once
    // the window manager has put its frame around the window, the client
    // area gives way to it.
    QSize cadre = frameGeometry().size() - geometry().size();
    if (cadre.width() <= 0 && cadre.height() <= 0)
        return;
    cadre_ajuste = true;
    // The controls were placed for the client area that the designed outer
    // size leaves: that area is where they keep their designed places.
    taille_reference = QSize(largeur_fenetre - cadre.width(), hauteur_fenetre - cadre.height());
    client->setMinimumSize(taille_reference);
    resize(taille_ouverture - cadre);
}

void TForm1::enregistre_dernier_rep(const std::string& rep) {
    enregistrements.enregistre(place_memoire, etat.rep_programme, rep);
}
