// The controls of the window as designed: kind, name, caption or text,
// place and size in the client area, font, colours, hint, visibility, and
// the Tab order.
#include "window/TForm1.h"

#include "engine/reglages_demarrage.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/controles/TRadioGroup.h"
#include "window/controles/TZoneClient.h"
#include "window/controles/legendes.h"
#include "window/controles/polices.h"
#include "window/controles/selection_cachee.h"
#include "window/textes.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Fixed colours for captions, step numbers and panels, given as red, green and blue channels from
// 0 to 255; being const, the helpers below only read them.
const QColor marron(128, 0, 0);
const QColor pourpre(128, 0, 128);
const QColor rouge(255, 0, 0);
const QColor jaune(255, 255, 0);
const QColor marine(0, 0, 128);
const QColor cyan(0, 255, 255);

// Sets all three text roles, so one call colours a label's caption (WindowText), an edit or combo
// box's text (Text) and a button's caption (ButtonText). The palette is copied, changed and set
// back, so every other role keeps its value.
void couleur_texte(QWidget* controle, const QColor& couleur) {
    QPalette palette = controle->palette();
    palette.setColor(QPalette::WindowText, couleur);
    palette.setColor(QPalette::Text, couleur);
    palette.setColor(QPalette::ButtonText, couleur);
    controle->setPalette(palette);
}

// Window and Base are both set, so plain widgets and edit-like ones take the same colour. Without
// autoFillBackground a plain widget does not paint its Window role, and the colour would not show.
void couleur_fond(QWidget* controle, const QColor& couleur) {
    QPalette palette = controle->palette();
    palette.setColor(QPalette::Window, couleur);
    palette.setColor(QPalette::Base, couleur);
    controle->setPalette(palette);
    controle->setAutoFillBackground(true);
}

// The designed width of a control, which its caption must fit once every
// font is set.
const char* const largeur_dessinee = "largeur_dessinee";

// Every designed control goes through here. The designed width is recorded as a dynamic property,
// which ajuste_legendes reads back later; a widget not made through place has no such property and
// is skipped there. The pointer comes back with its own type, so callers keep using it as that
// type.
template <class T>
T* place(T* controle, const char* nom, int gauche, int haut, int largeur, int hauteur) {
    controle->setObjectName(QString::fromLatin1(nom));
    controle->setGeometry(gauche, haut, largeur, hauteur);
    controle->setProperty(largeur_dessinee, largeur);
    return controle;
}

TLabel* label(QWidget* parent, const char* nom, const QString& caption, int gauche, int haut,
              int largeur, int hauteur) {
    return place(new TLabel(caption, parent), nom, gauche, haut, largeur, hauteur);
}

// The purple step numbers beside the controls.
TLabel* numero(QWidget* parent, const char* nom, const QString& caption, int gauche, int haut,
               bool gras) {
    // The width follows the caption: 12 for a single character such as "1" or "8", 22 for three
    // such as "(2)". The height is always 24.
    TLabel* resultat = label(parent, nom, caption, gauche, haut, caption.size() == 1 ? 12 : 22, 24);
    resultat->setFont(police(19, gras));
    couleur_texte(resultat, pourpre);
    return resultat;
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& caption, int gauche, int haut,
                    int largeur, int hauteur) {
    // Auto-default is off, so a focused push button never becomes the window's default and takes
    // Enter on its own. Enter reaches the buttons through the window's key handling instead, which
    // clicks the focused button or Valider.
    auto* resultat = place(new QPushButton(caption, parent), nom, gauche, haut, largeur, hauteur);
    resultat->setAutoDefault(false);
    return resultat;
}

QToolButton* bouton_outil(QWidget* parent, const char* nom, const QString& caption, int gauche,
                          int haut, int largeur, int hauteur) {
    auto* resultat = place(new QToolButton(parent), nom, gauche, haut, largeur, hauteur);
    resultat->setText(caption);
    resultat->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Tool buttons take no focus, which is why none of them appears in the Tab order below. Their
    // only shown bindings are clicks.
    resultat->setFocusPolicy(Qt::NoFocus);
    return resultat;
}

QLineEdit* zone(QWidget* parent, const char* nom, const QString& texte, int gauche, int haut,
                int largeur, int hauteur, const QString& nom_accessible) {
    auto* resultat = place(new QLineEdit(texte, parent), nom, gauche, haut, largeur, hauteur);
    // A single-line box has no caption of its own, so assistive tools get this name instead.
    resultat->setAccessibleName(nom_accessible);
    return resultat;
}

QCheckBox* case_a_cocher(QWidget* parent, const char* nom, const QString& caption, bool cochee,
                         int gauche, int haut, int largeur, int hauteur,
                         const QString& nom_accessible) {
    auto* resultat = place(new QCheckBox(caption, parent), nom, gauche, haut, largeur, hauteur);
    resultat->setChecked(cochee);
    // An empty name is not set, so a box with its own caption, such as the lower size limit, keeps
    // what Qt gives it. The boxes without a caption pass a name.
    if (!nom_accessible.isEmpty())
        resultat->setAccessibleName(nom_accessible);
    return resultat;
}

// The picture of "Traiter": two 16 x 16 images side by side, the first for
// the enabled button, the second for the disabled one; the colour of the
// bottom-left pixel is drawn transparent.
QIcon image_traiter() {
    // The resource holds both images in one strip, so its width is expected to be twice its
    // height.
    QImage bitmap(QStringLiteral(":/window/traiter.bmp"));
    QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The key colour is read at x 0, y height − 1. Every pixel of exactly that colour, anywhere in
    // the strip, becomes fully transparent.
    QRgb transparente = argb.pixel(0, argb.height() - 1);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) == transparente)
                argb.setPixel(x, y, qRgba(0, 0, 0, 0));
    // The side is taken from the height. With a 16-pixel strip, the first copy takes x 0 to 15 for
    // the normal state and the second takes x 16 to 31 for the disabled state.
    int cote = argb.height();
    QIcon icone;
    icone.addPixmap(QPixmap::fromImage(argb.copy(0, 0, cote, cote)), QIcon::Normal);
    icone.addPixmap(QPixmap::fromImage(argb.copy(cote, 0, cote, cote)), QIcon::Disabled);
    return icone;
}

} // namespace

// Builds the client area inside a scroll area, then the five groups of controls, then the
// stacking, Tab order and caption fit that depend on all of them existing. keyPressEvent treats
// client as null until it is assigned here.
void TForm1::cree_controles() {
    // On a screen smaller than the window the client area scrolls: every
    // control keeps its designed place and size, and the scroll bars or
    // the wheel reach it; Tab brings the focused control into view.
    defilement = new QScrollArea(this);
    defilement->setObjectName("defilement");
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setFocusPolicy(Qt::NoFocus);
    // A resizable widget grows with the viewport, but its minimum size stops it shrinking below
    // the reference size. Past that point the scroll area shows scroll bars instead of squeezing
    // the controls.
    defilement->setWidgetResizable(true);
    auto* zone_client = new TZoneClient;
    client = zone_client;
    client->setObjectName("client");
    client->setAutoFillBackground(true);
    client->setMinimumSize(taille_reference);
    client->resize(taille_reference);
    defilement->setWidget(client);
    // The scroll area is sized to the window's current rectangle at creation.
    defilement->setGeometry(rect());

    // The order matters: each column fills in the member pointers that the Tab order, raise calls
    // and caption fit below rely on.
    cree_colonne_exploration();
    cree_colonne_options();
    cree_commandes();
    cree_colonne_resultats();
    cree_bandeau();
    // A control made while the disk is waited for lets events run: a resize
    // of the client may come before the controls it anchors exist. They are
    // anchored once all are made, and at every resize from then on.
    connect(zone_client, &TZoneClient::redimensionnee, this, [this] { ancre_controles(); });
    // A resize that happened before the connect above was made would be lost. Anchoring once here
    // covers a client that already differs from the reference size.
    if (client->size() != taille_reference)
        ancre_controles();
    // The notice and the help panel cover what lies under them.
    Panel3->raise();
    Memo3->raise();
    fixe_ordre_tabulation();
    // Runs after every font and caption has been set, since the fit measures captions in the font
    // actually in use.
    ajuste_legendes();
    for (QLineEdit* zone : {FileEdit, Edit1, Edit2, Edit3})
        cache_selection_sans_focus(zone);
}

// Resetting each control to its designed width before fitting means the fit always starts from the
// same width, however often this runs. findChildren searches recursively, so labels inside panels,
// such as Label1 and Label9, are included.
void TForm1::ajuste_legendes() {
    // A label's designed width is that of its caption in the designed font:
    // it keeps that width, its caption narrowed to fit when the font in use
    // is wider. A caption set at run time takes its own width.
    for (QWidget* controle : client->findChildren<QWidget*>()) {
        const QVariant largeur = controle->property(largeur_dessinee);
        // Widgets made without place, such as the radio buttons and the scroll area's inner parts,
        // have no designed width and are passed over here.
        if (!largeur.isValid())
            continue;
        controle->resize(largeur.toInt(), controle->height());
        ajuste_legende(controle);
    }
    // Radio buttons are laid out by their group rather than by place, so each group places them
    // first and then each button's caption is fitted.
    for (TRadioGroup* groupe : {RadioGroup_que_fic_ou_non, RadioGroup_sous_rep_recursif}) {
        groupe->place_boutons();
        for (int i = 0; i < groupe->nombre_items(); ++i)
            ajuste_legende(groupe->bouton(i));
    }
}

void TForm1::cree_colonne_exploration() {
    Label11 = label(client, "Label11", "répertoire courant", 36, 48, 83, 13);
    Label11->setAlignment(Qt::AlignCenter);
    Panel1 = place(new TPanel(" ", client), "Panel1", 5, 68, 476, 26);
    // The panel borrows the window's Base colour, so the current folder shows on an edit-field
    // background.
    couleur_fond(Panel1, palette().color(QPalette::Base));
    Label1 = label(Panel1, "Label1", "Label1", 9, 7, 32, 13);
    Label1->setAlignment(Qt::AlignCenter);

    DriveComboBox1 = place(new TDriveComboBox(client), "DriveComboBox1", 30, 115, 163, 26);
    DriveComboBox1->setFont(police(16, true));
    couleur_texte(DriveComboBox1, marron);
    DriveComboBox1->setAccessibleName("Lecteur");
    Label17 = numero(client, "Label17", "1", 8, 133, true);
    Button4 = bouton(client, "Button4", "Bureau", 30, 155, 160, 25);

    DirectoryListBox1 = place(new TDirectoryListBox(client), "DirectoryListBox1", 4, 192, 221, 548);
    // A two-pixel border: the height is the border and a whole number of
    // 16-pixel items.
    DirectoryListBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DirectoryListBox1->setLineWidth(2);
    DirectoryListBox1->setAccessibleName("Répertoires");

    FilterComboBox1 = place(new TFilterComboBox(client), "FilterComboBox1", 232, 113, 246, 21);
    FilterComboBox1->setFont(police(11));
    couleur_texte(FilterComboBox1, marron);
    FilterComboBox1->setAccessibleName("Filtres existants");
    Label18 = numero(client, "Label18", "(2)", 202, 125, false);
    Label4 = label(client, "Label4", "<=== Filtres existants", 486, 117, 98, 13);
    // The mask box starts from the start-up settings' masks, so the first Valider applies them.
    FileEdit = zone(client, "FileEdit", QString::fromStdString(reglages_demarrage().masques), 232,
                    141, 202, 21, "Filtre personnalisé");
    FileEdit->setFont(police(11));
    couleur_texte(FileEdit, marron);
    Button1 = bouton(client, "Button1", "Valider", 444, 142, 63, 20);
    Label3 = label(client, "Label3", "<=== Filtre personnalisé", 516, 144, 111, 13);
    Label7 = label(client, "Label7", "masque", 290, 164, 37, 13);
    Label2 = label(client, "Label2", "nb fic dans rép crt", 298, 196, 85, 13);

    FileListBox1 = place(new TFileListBox(client), "FileListBox1", 232, 216, 246, 526);
    FileListBox1->setAccessibleName("Fichiers");

    // The links made by the window as designed; start-up links the folder
    // list to the file list.
    DriveComboBox1->fixe_liste_repertoires(DirectoryListBox1);
    DirectoryListBox1->fixe_liste_lecteurs(DriveComboBox1);
    FilterComboBox1->fixe_liste_fichiers(FileListBox1);
    // The filter is written as a display name, a bar, then a pattern.
    FilterComboBox1->fixe_filtre("Tous|*.*");
    FileListBox1->fixe_zone_nom(FileEdit);
}

void TForm1::cree_colonne_options() {
    // The command line starts from the same values (korvex --catalogue).
    const TValeursReglages& depart = reglages_demarrage();
    Label15 = label(client, "Label15",
                    "fichier(s) accepté(s)  (séparés par une virgule)  [intéressant pour les DVD]",
                    550, 207, 343, 13);
    Label19 = numero(client, "Label19", "(3)", 484, 226, false);
    // This check box has no caption, since the label above describes it, so its accessible name is
    // passed explicitly.
    CheckBox2_fichier_autorise =
        case_a_cocher(client, "CheckBox2_fichier_autorise", "", depart.fichier_autorise, 517, 231,
                      25, 17, "Fichiers acceptés");
    Edit3 = zone(client, "Edit3", "fichiers cibles", 545, 227, 437, 21, "Fichiers acceptés");
    Label14 =
        label(client, "Label14", "extensions \"NON vidéo\" exclues et séparées par une virgule",
              550, 258, 286, 13);
    Label20 = numero(client, "Label20", "(4)", 484, 277, false);
    CheckBox_extension_exclue =
        case_a_cocher(client, "CheckBox_extension_exclue", "", depart.extension_exclue, 517, 281,
                      22, 17, "Extensions exclues");
    Edit2 = zone(client, "Edit2", "exclus", 546, 279, 437, 21, "Extensions exclues");
    Label21 = numero(client, "Label21", "(5)", 484, 333, false);
    RadioGroup_que_fic_ou_non =
        place(new TRadioGroup("",
                              {"que des  fichiers (32)", "fichiers et répertoires (32, 16)",
                               "que des répertoires (16)"},
                              client),
              "RadioGroup_que_fic_ou_non", 513, 313, 175, 66);
    // The index picks the starting item among the three choices listed just above.
    RadioGroup_que_fic_ou_non->fixe_index(depart.que_fic_ou_non);
    Label22 = numero(client, "Label22", "(6)", 484, 405, false);
    RadioGroup_sous_rep_recursif =
        place(new TRadioGroup("Sous-répertoires", {"aucun", "tous"}, client),
              "RadioGroup_sous_rep_recursif", 513, 387, 94, 56);
    RadioGroup_sous_rep_recursif->fixe_index(depart.sous_rep_recursif);
    Label26 = numero(client, "Label26", "(7)", 484, 453, false);
    // This box carries its own caption, so an empty accessible name is passed and none is set.
    CheckBox_taille_limite_inf = case_a_cocher(client, "CheckBox_taille_limite_inf",
                                               "Limiter selon la limite inférieure de ",
                                               depart.taille_limite_inf, 524, 458, 182, 17, "");
    Edit1 = zone(client, "Edit1", QString::fromStdString(depart.taille_limite), 706, 456, 45, 21,
                 "Limite inférieure en Mo");
    Label10 = label(client, "Label10", "Mo", 755, 459, 15, 13);
}

void TForm1::cree_commandes() {
    Label16 = label(client, "Label16", "Traiter", 641, 500, 47, 16);
    Label16->setFont(police(13, true));
    couleur_texte(Label16, pourpre);
    Label27 = numero(client, "Label27", "8", 588, 521, true);

    // Traiter shows only its icon, so the accessible name is the only text assistive tools get.
    SpeedButton1 = bouton_outil(client, "SpeedButton1", "", 617, 516, 92, 40);
    SpeedButton1->setIcon(image_traiter());
    SpeedButton1->setIconSize(QSize(16, 16));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton1->setToolTip(" traitement et copie automatique vers presse-papier ");
    SpeedButton1->setAccessibleName("Traiter");

    SpeedButton_initialisation =
        bouton_outil(client, "SpeedButton_initialisation", "Réinitialiser", 620, 580, 92, 25);
    SpeedButton_initialisation->setToolTip(" efface tous les résultats ");
    // STOP and Aide, like Valider and Bureau, get the window's event filter in lie_evenements,
    // which keeps Enter with Shift, Ctrl or Alt from running them.
    Button6 = bouton(client, "Button6", "STOP", 620, 618, 92, 25);
    Button6->setToolTip(" arrêt en cours de traitement  ");
    Button5 = bouton(client, "Button5", "Aide", 620, 655, 92, 25);
    // This is one of two Quitter buttons; the banner's SpeedButton4 is bound to the same handler.
    SpeedButton2 = bouton_outil(client, "SpeedButton2", "Quitter", 620, 693, 92, 25);
}

void TForm1::cree_colonne_resultats() {
    Label12 = label(client, "Label12", "répertoire courant", 1100, 136, 83, 13);
    Label12->setAlignment(Qt::AlignCenter);
    Panel2 = place(new TPanel(" ", client), "Panel2", 1078, 154, 489, 26);
    couleur_fond(Panel2, palette().color(QPalette::Base));
    Label9 = label(Panel2, "Label9", "répertoire courant", 8, 7, 83, 13);
    Label9->setAlignment(Qt::AlignCenter);
    Label28 = label(client, "Label28", "nb fichiers", 1020, 185, 84, 20);
    Label28->setFont(police(16, true));
    Label13 = label(client, "Label13", "N", 1280, 184, 13, 20);
    Label13->setFont(police(16, true));

    Memo1 = place(new TMemo(client), "Memo1", 992, 208, 599, 174);
    Memo1->setFont(police_courier(11));
    Memo1->setAccessibleName("Liste brute");
    Memo1->ajoute("Memo1");

    SpeedButton3 = bouton_outil(
        client, "SpeedButton3",
        "Recopier dans le Presse papier avec tabulations et Liens HyperTextes", 1045, 390, 444, 25);
    SpeedButton3->setFont(police(13));
    couleur_texte(SpeedButton3, rouge);
    SpeedButton3->setToolTip(" réalisé automatiquement à l'issu du traitement ");

    Memo2 = place(new TMemo(client), "Memo2", 992, 422, 597, 318);
    Memo2->setToolTip(" Contenu copié automatiquement dans le presse-papier ");
    Memo2->setAccessibleName("Liste triée et numérotée");
    Memo2->ajoute("Liste triée et numérotée copiée dans le presse-papier");
    // No wrapping and permanent scroll bars keep long lines on one row. Tab moves the focus rather
    // than inserting a tab, so the Tab order set below still works through the memos.
    for (TMemo* memo : {Memo1, Memo2}) {
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(true);
    }

    Panel3 = place(new TPanel("Finalisation en cours ...", client), "Panel3", 1250, 454, 185, 41);
    Panel3->setFont(police(11));
    couleur_fond(Panel3, marine);
    couleur_texte(Panel3, jaune);
    // Stays hidden until STOP shows it and paints it at once.
    Panel3->hide();

    Memo3 = place(new QPlainTextEdit(client), "Memo3", 1196, 534, 333, 179);
    QStringList aide;
    for (const std::string& ligne : lignes_aide())
        aide.append(QString::fromStdString(ligne));
    // The help lines are joined with newlines into one text. Aide toggles the panel's visibility,
    // and it starts hidden.
    Memo3->setPlainText(aide.join(QChar('\n')));
    Memo3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setTabChangesFocus(true);
    couleur_fond(Memo3, cyan);
    Memo3->setAccessibleName("Aide");
    Memo3->hide();
}

void TForm1::cree_bandeau() {
    Label23 = label(client, "Label23", "exemple de sortie", 244, 17, 142, 20);
    Label24 = label(client, "Label24", "explications exemple", 425, 8, 166, 20);
    Label25 = label(client, "Label25", "explications exemple", 424, 29, 166, 20);
    for (TLabel* exemple : {Label23, Label24, Label25}) {
        exemple->setFont(police(16, true));
        couleur_texte(exemple, pourpre);
    }
    Label5 = label(client, "Label5", "Répertoires traités", 688, 58, 85, 13);
    ListBox1 = place(new TListBox(client), "ListBox1", 655, 78, 354, 104);
    ListBox1->setAccessibleName("Répertoires traités");
    SpeedButton4 = bouton_outil(client, "SpeedButton4", "Quitter", 1503, 13, 90, 25);
}

// The array is the whole Tab chain in order. Each pass links an entry to the one before it, so 24
// entries make 23 setTabOrder calls, and starting at 1 skips the first entry, which has no
// predecessor. Controls missing from the array, such as the tool buttons, are not placed in this
// chain.
void TForm1::fixe_ordre_tabulation() {
    // The panels keep their places (10, 12, 21) but take no focus; a radio
    // group is one stop, at its selected item.
    QWidget* ordre[] = {
        DirectoryListBox1,                       // 0
        DriveComboBox1,                          // 1
        FileListBox1,                            // 2
        FileEdit,                                // 3
        FilterComboBox1,                         // 4
        Button1,                                 // 5
        Memo1,                                   // 6
        Button4,                                 // 9
        RadioGroup_sous_rep_recursif->bouton(0), // 11
        RadioGroup_sous_rep_recursif->bouton(1),
        Edit1,                                // 13
        RadioGroup_que_fic_ou_non->bouton(0), // 14
        RadioGroup_que_fic_ou_non->bouton(1),
        RadioGroup_que_fic_ou_non->bouton(2),
        Memo2,                      // 15
        Button5,                    // 16
        Memo3,                      // 17
        CheckBox_taille_limite_inf, // 18
        ListBox1,                   // 19
        Button6,                    // 20
        Edit2,                      // 22
        Edit3,                      // 23
        CheckBox2_fichier_autorise, // 24
        CheckBox_extension_exclue,  // 25
    };
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

void TForm1::ancre_controles() {
    // The folder list shows a whole number of items.
    int plus_large = client->width() - taille_reference.width();
    int plus_haut = client->height() - taille_reference.height();
    int bordure = 2 * DirectoryListBox1->frameWidth();
    // Integer division keeps whole items. With zero extra height, (548 − 4 + 0) / 16 gives 34
    // items, or 548 pixels; with 30 extra, 574 / 16 gives 35 items, or 564 pixels, and the
    // leftover 14 is dropped. std::max keeps at least one item.
    int elements = std::max((548 - bordure + plus_haut) / TDirectoryListBox::hauteur_element, 1);
    DirectoryListBox1->setGeometry(4, 192, 221,
                                   elements * TDirectoryListBox::hauteur_element + bordure);
    // The file list grows with the height only, while the two result memos grow with the width and
    // Memo2 with the height too. std::max stops any size going below zero.
    FileListBox1->setGeometry(232, 216, 246, std::max(526 + plus_haut, 0));
    Memo1->setGeometry(992, 208, std::max(599 + plus_large, 0), 174);
    Memo2->setGeometry(992, 422, std::max(597 + plus_large, 0), std::max(318 + plus_haut, 0));
}
