// The window as start-up leaves it: every control against its layout
// tables, the captions, the Tab order and first focus, the folder the browser
// opens on, and where the window is placed.
#include "outils_fenetre.h"

#include "platform/chemins/chemins.h"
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
#include "window/textes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

namespace {

// Expected WindowText colours for the table rows; a row without a colour is compared with the
// window palette's own text colour instead.
const QColor marron(128, 0, 0);
const QColor pourpre(128, 0, 128);

// Kind each control must be cast to; it also picks which caption-fit check applies and whether the
// control must take the focus or refuse it.
enum class Sorte {
    label,
    panel,
    bouton,
    outil,
    zone,
    memo,
    liste,
    radio,
    coche,
    lecteurs,
    repertoires,
    fichiers,
    filtres
};

// One row of the expected start-up state; the defaults (11-pixel font, not bold, system text
// colour, visible, no tooltip) let most rows give only name, kind, rectangle and text.
struct TAttendu {
    const char* nom;
    Sorte sorte;
    QRect geometrie; // a label's width is that of its caption
    std::string texte;
    int pixels = 11;
    bool gras = false;
    // Empty means "the colour the window palette gives WindowText", read once before the loop.
    std::optional<QColor> couleur = {};
    bool visible = true;
    // Compared with the control's tooltip text, so the default "" requires that the control have
    // no tooltip at all.
    const char* bulle = "";
};

// Uses qobject_cast, so a subclass of the named type also passes; Sorte::bouton, for instance,
// accepts any QPushButton subclass.
bool de_la_sorte(QWidget* controle, Sorte sorte) {
    switch (sorte) {
    case Sorte::label:
        return qobject_cast<TLabel*>(controle) != nullptr;
    case Sorte::panel:
        return qobject_cast<TPanel*>(controle) != nullptr;
    case Sorte::bouton:
        return qobject_cast<QPushButton*>(controle) != nullptr;
    case Sorte::outil:
        return qobject_cast<QToolButton*>(controle) != nullptr;
    case Sorte::zone:
        return qobject_cast<QLineEdit*>(controle) != nullptr;
    case Sorte::memo:
        return qobject_cast<QPlainTextEdit*>(controle) != nullptr;
    case Sorte::liste:
        return qobject_cast<TListBox*>(controle) != nullptr;
    case Sorte::radio:
        return qobject_cast<TRadioGroup*>(controle) != nullptr;
    case Sorte::coche:
        return qobject_cast<QCheckBox*>(controle) != nullptr;
    case Sorte::lecteurs:
        return qobject_cast<TDriveComboBox*>(controle) != nullptr;
    case Sorte::repertoires:
        return qobject_cast<TDirectoryListBox*>(controle) != nullptr;
    case Sorte::fichiers:
        return qobject_cast<TFileListBox*>(controle) != nullptr;
    case Sorte::filtres:
        return qobject_cast<TFilterComboBox*>(controle) != nullptr;
    }
    return false;
}

// What the control shows as its caption or text.
std::string texte_de(QWidget* controle) {
    // The casts are tried in order and the first match wins, so a QAbstractButton row reads text()
    // whether it is a push, tool or check button; a control matching none of the casts yields an
    // empty string.
    if (auto* label = qobject_cast<QLabel*>(controle))
        return label->text().toStdString();
    if (auto* panel = qobject_cast<TPanel*>(controle))
        return panel->Caption().toStdString();
    if (auto* bouton = qobject_cast<QAbstractButton*>(controle))
        return bouton->text().toStdString();
    if (auto* zone = qobject_cast<QLineEdit*>(controle))
        return zone->text().toStdString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(controle))
        return memo->toPlainText().toStdString();
    if (auto* groupe = qobject_cast<TRadioGroup*>(controle))
        return groupe->title().toStdString();
    if (auto* selecteur = qobject_cast<QComboBox*>(controle))
        return selecteur->currentText().toStdString();
    return {};
}

// Labels, panels and tool buttons must have Qt::NoFocus; every other kind must accept Tab focus.
bool prend_le_focus(Sorte sorte) {
    return sorte != Sorte::label && sorte != Sorte::panel && sorte != Sorte::outil;
}

// Joins with a newline between lines and none at the end: {"a", "b"} gives "a\nb", an empty vector
// gives "". Used to build Memo3's expected plain text from lignes_aide().
std::string joint_lignes(const std::vector<std::string>& lignes) {
    std::string resultat;
    for (std::size_t i = 0; i < lignes.size(); ++i)
        resultat += (i == 0 ? "" : "\n") + lignes[i];
    return resultat;
}

// Takes the line by value and turns every '|' into '#': "a|b" becomes "a#b". This gives the
// captions expected for Label24 and Label25 from exemple_ligne_1 and exemple_ligne_2.
std::string exemple(std::string ligne) {
    for (char& c : ligne)
        if (c == '|')
            c = '#';
    return ligne;
}

// The labels whose caption start-up writes.
const std::set<std::string> ecrites_au_demarrage = {"Label1", "Label9", "Label2", "Label24",
                                                    "Label25"};

// Two files and one subfolder in the program folder, so Label2 must read "2 fichiers": the
// subfolder is not counted.
TEST(Demarrage, ChaqueControleCommeDessine) {
    TArbre programme;
    programme.fichier("a.mkv");
    programme.fichier("b.txt");
    programme.dossier("sous");
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    // The program folder in Windows form; Label1 and Label9 must show it as their captions.
    const std::string depart = programme.windows();

    // Rectangles are relative to each control's parent: Label1 at (9, 7) lies inside Panel1, as
    // checked below.
    const TAttendu attendus[] = {
        {"Label11", Sorte::label, {36, 48, 83, 13}, "répertoire courant"},
        {"Panel1", Sorte::panel, {5, 68, 476, 26}, " "},
        {"Label1", Sorte::label, {9, 7, 32, 13}, depart},
        {"DriveComboBox1", Sorte::lecteurs, {30, 115, 163, 26}, "c: [/]", 16, true, marron},
        {"Label17", Sorte::label, {8, 133, 12, 24}, "1", 19, true, pourpre},
        {"Button4", Sorte::bouton, {30, 155, 160, 25}, "Bureau"},
        {"DirectoryListBox1", Sorte::repertoires, {4, 192, 221, 548}, ""},
        {"FilterComboBox1",
         Sorte::filtres,
         {232, 113, 246, 21},
         "Tous les fichiers (*.*)",
         11,
         false,
         marron},
        {"Label18", Sorte::label, {202, 125, 22, 24}, "(2)", 19, false, pourpre},
        {"Label4", Sorte::label, {486, 117, 98, 13}, "<=== Filtres existants"},
        {"FileEdit", Sorte::zone, {232, 141, 202, 21}, "*.*", 11, false, marron},
        {"Button1", Sorte::bouton, {444, 142, 63, 20}, "Valider"},
        {"Label3", Sorte::label, {516, 144, 111, 13}, "<=== Filtre personnalisé"},
        {"Label7", Sorte::label, {290, 164, 37, 13}, "masque"},
        {"Label2", Sorte::label, {298, 196, 85, 13}, "2 fichiers dans rep. courant"},
        {"FileListBox1", Sorte::fichiers, {232, 216, 246, 526}, ""},
        {"Label15",
         Sorte::label,
         {550, 207, 343, 13},
         "fichier(s) accepté(s)  (séparés par une virgule)  [intéressant pour les DVD]"},
        {"Label19", Sorte::label, {484, 226, 22, 24}, "(3)", 19, false, pourpre},
        {"CheckBox2_fichier_autorise", Sorte::coche, {517, 231, 25, 17}, ""},
        {"Edit3", Sorte::zone, {545, 227, 437, 21}, "VTS_01_1.VOB"},
        {"Label14",
         Sorte::label,
         {550, 258, 286, 13},
         "extensions \"NON vidéo\" exclues et séparées par une virgule"},
        {"Label20", Sorte::label, {484, 277, 22, 24}, "(4)", 19, false, pourpre},
        {"CheckBox_extension_exclue", Sorte::coche, {517, 281, 22, 17}, ""},
        {"Edit2",
         Sorte::zone,
         {546, 279, 437, 21},
         "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip,exe"},
        {"Label21", Sorte::label, {484, 333, 22, 24}, "(5)", 19, false, pourpre},
        {"RadioGroup_que_fic_ou_non", Sorte::radio, {513, 313, 175, 66}, ""},
        {"Label22", Sorte::label, {484, 405, 22, 24}, "(6)", 19, false, pourpre},
        {"RadioGroup_sous_rep_recursif", Sorte::radio, {513, 387, 94, 56}, "Sous-répertoires"},
        {"Label26", Sorte::label, {484, 453, 22, 24}, "(7)", 19, false, pourpre},
        {"CheckBox_taille_limite_inf",
         Sorte::coche,
         {524, 458, 182, 17},
         "Limiter selon la limite inférieure de "},
        {"Edit1", Sorte::zone, {706, 456, 45, 21}, "10"},
        {"Label10", Sorte::label, {755, 459, 15, 13}, "Mo"},
        {"Label16", Sorte::label, {641, 500, 47, 16}, "Traiter", 13, true, pourpre},
        {"Label27", Sorte::label, {588, 521, 12, 24}, "8", 19, true, pourpre},
        {"SpeedButton1",
         Sorte::outil,
         {617, 516, 92, 40},
         "",
         11,
         false,
         {},
         true,
         " traitement et copie automatique vers presse-papier "},
        {"SpeedButton_initialisation",
         Sorte::outil,
         {620, 580, 92, 25},
         "Réinitialiser",
         11,
         false,
         {},
         true,
         " efface tous les résultats "},
        {"Button6",
         Sorte::bouton,
         {620, 618, 92, 25},
         "STOP",
         11,
         false,
         {},
         true,
         " arrêt en cours de traitement  "},
        {"Button5", Sorte::bouton, {620, 655, 92, 25}, "Aide"},
        {"SpeedButton2", Sorte::outil, {620, 693, 92, 25}, "Quitter"},
        {"Label12", Sorte::label, {1100, 136, 83, 13}, "répertoire courant"},
        {"Panel2", Sorte::panel, {1078, 154, 489, 26}, " "},
        {"Label9", Sorte::label, {8, 7, 83, 13}, depart},
        {"Label28", Sorte::label, {1020, 185, 84, 20}, "nb fichiers", 16, true},
        {"Label13", Sorte::label, {1280, 184, 13, 20}, "N", 16, true},
        {"Memo1", Sorte::memo, {992, 208, 599, 174}, ""},
        {"SpeedButton3",
         Sorte::outil,
         {1045, 390, 444, 25},
         "Recopier dans le Presse papier avec tabulations et Liens HyperTextes",
         13,
         false,
         QColor(255, 0, 0),
         true,
         " réalisé automatiquement à l'issu du traitement "},
        {"Memo2",
         Sorte::memo,
         {992, 422, 597, 318},
         "Liste triée et numérotée copiée dans le presse-papier",
         11,
         false,
         {},
         true,
         " Contenu copié automatiquement dans le presse-papier "},
        {"Panel3",
         Sorte::panel,
         {1250, 454, 185, 41},
         "Finalisation en cours ...",
         11,
         false,
         QColor(255, 255, 0),
         false},
        {"Memo3",
         Sorte::memo,
         {1020, 218, 402, 475},
         joint_lignes(lignes_aide()),
         11,
         false,
         {},
         false},
        {"Label23", Sorte::label, {244, 17, 142, 20}, "exemple de sortie", 16, true, pourpre},
        {"Label24", Sorte::label, {425, 8, 166, 20}, exemple(exemple_ligne_1), 16, true, pourpre},
        {"Label25", Sorte::label, {424, 29, 166, 20}, exemple(exemple_ligne_2), 16, true, pourpre},
        {"Label5", Sorte::label, {688, 58, 85, 13}, "Répertoires traités"},
        {"ListBox1", Sorte::liste, {655, 78, 354, 104}, ""},
        {"SpeedButton4", Sorte::outil, {1503, 13, 90, 25}, "Quitter"},
    };

    // Read from the window rather than written out, so rows without a colour follow the platform's
    // palette.
    const QColor texte_systeme = fenetre->palette().color(QPalette::WindowText);
    // Counts the listed controls that carry a tooltip; the five rows with a non-empty bulle make
    // the expected total 5.
    int avec_bulle = 0;
    for (const TAttendu& a : attendus) {
        SCOPED_TRACE(a.nom);
        auto* controle = fenetre->findChild<QWidget*>(a.nom);
        // Stops the test at the first missing name, since every following line dereferences the
        // control.
        ASSERT_NE(controle, nullptr);
        EXPECT_TRUE(de_la_sorte(controle, a.sorte));
        QRect g = controle->geometry();
        // Label1, Label9, Label2, Label24 and Label25 are given captions at run time, so their
        // width is checked against sizeHint and not the table. Label1's caption is the temporary
        // program folder, whose length varies from run to run.
        if (ecrites_au_demarrage.count(a.nom) != 0) {
            // A caption written at run time takes its own width.
            EXPECT_EQ(g.topLeft(), a.geometrie.topLeft());
            EXPECT_EQ(g.height(), a.geometrie.height());
            EXPECT_EQ(g.width(), controle->sizeHint().width());
        } else {
            EXPECT_EQ(g, a.geometrie);
        }
        // Every caption whole inside its box.
        if (a.sorte == Sorte::label || a.sorte == Sorte::coche) {
            // A label or check box whose sizeHint is wider than its box would clip its caption.
            EXPECT_LE(controle->sizeHint().width(), g.width());
        }
        // Measured with the expected text and a 4-pixel margin. Button1 is 63 wide, so "Valider"
        // must advance less than 59 pixels.
        if (a.sorte == Sorte::bouton || a.sorte == Sorte::outil || a.sorte == Sorte::panel) {
            EXPECT_LT(controle->fontMetrics().horizontalAdvance(QString::fromStdString(a.texte)),
                      g.width() - 4);
        }
        EXPECT_EQ(texte_de(controle), a.texte);
        EXPECT_EQ(controle->font().pixelSize(), a.pixels);
        EXPECT_EQ(controle->font().bold(), a.gras);
        EXPECT_EQ(controle->palette().color(QPalette::WindowText),
                  a.couleur.value_or(texte_systeme));
        // The window is never shown in this test, so isVisible would be false everywhere;
        // isVisibleTo tells whether the control would show with the window. Panel3 and Memo3 are
        // expected hidden.
        EXPECT_EQ(controle->isVisibleTo(fenetre.get()), a.visible);
        EXPECT_EQ(controle->toolTip().toStdString(), a.bulle);
        avec_bulle += !controle->toolTip().isEmpty();
        // A radio group's Tab stop is its selected item, so the focus policy is read there.
        // RadioGroup_sous_rep_recursif has ItemIndex 1, so its second item is checked.
        if (prend_le_focus(a.sorte)) {
            QWidget* arret = controle;
            if (auto* groupe = qobject_cast<TRadioGroup*>(controle))
                arret = groupe->bouton(groupe->ItemIndex());
            EXPECT_TRUE(arret->focusPolicy() & Qt::TabFocus);
        } else {
            // Exactly NoFocus, not merely without TabFocus, so a click cannot focus these controls
            // either.
            EXPECT_EQ(controle->focusPolicy(), Qt::NoFocus);
        }
    }
    EXPECT_EQ(avec_bulle, 5);
    // Only controls carry tooltips; the window itself has none.
    EXPECT_TRUE(fenetre->toolTip().isEmpty());

    // Window, colours and the states of the table's "Other" column.
    EXPECT_EQ(fenetre->windowTitle(), "  K o r V e x 2.4");
    EXPECT_EQ(fenetre->size(), QSize(1623, 789)); // offscreen: no frame
    // The client area's background, in the window palette.
    EXPECT_EQ(fenetre->palette().color(QPalette::Window), QColor(214, 214, 214));
    EXPECT_EQ(fenetre->Panel3->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(fenetre->Memo3->palette().color(QPalette::Base), QColor(0, 255, 255));
    // The two path captions sit inside panels, which is why their table rectangles are small
    // offsets such as (9, 7) and (8, 7).
    EXPECT_EQ(fenetre->Label1->parentWidget(), fenetre->Panel1);
    EXPECT_EQ(fenetre->Label9->parentWidget(), fenetre->Panel2);
    // QFontInfo reports the font actually matched, so this checks that Memo1 gets a fixed-pitch
    // face and not merely that one was requested.
    EXPECT_TRUE(QFontInfo(fenetre->Memo1->font()).fixedPitch());
    EXPECT_EQ(fenetre->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(fenetre->Memo2->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(fenetre->Memo3->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(fenetre->Memo3->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Memo3's text equals the joined help lines, and each newline starts a new block, so 22 blocks
    // means 22 lines.
    EXPECT_EQ(fenetre->Memo3->document()->blockCount(), 22);
    EXPECT_TRUE(fenetre->CheckBox2_fichier_autorise->isChecked());
    EXPECT_TRUE(fenetre->CheckBox_extension_exclue->isChecked());
    EXPECT_TRUE(fenetre->CheckBox_taille_limite_inf->isChecked());
    // Selected items at start-up: the first item of one group and the second of the other.
    EXPECT_EQ(fenetre->RadioGroup_que_fic_ou_non->ItemIndex(), 0);
    EXPECT_EQ(fenetre->RadioGroup_sous_rep_recursif->ItemIndex(), 1);
    EXPECT_EQ(fenetre->ListBox1->count(), 0);
    EXPECT_TRUE(fenetre->Memo1->lignes().empty());
    EXPECT_TRUE(fenetre->Button1->isDefault());
    // SpeedButton1 has an empty caption in the table, so its icon is all it shows.
    EXPECT_FALSE(fenetre->SpeedButton1->icon().isNull());
}

// The items of the radio groups: their texts, one column inside the frame
// and below the caption, each caption whole.
TEST(Demarrage, ItemsDesGroupesRadio) {
    // An empty tree is enough here: only the groups' items and geometry are checked.
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    struct TCas {
        TRadioGroup* groupe;
        std::vector<std::string> items;
    };
    const TCas cas[] = {
        {fenetre->RadioGroup_que_fic_ou_non,
         {"que des  fichiers (32)", "fichiers et répertoires (32, 16)",
          "que des répertoires (16)"}},
        {fenetre->RadioGroup_sous_rep_recursif, {"aucun", "tous"}},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.groupe->objectName().toStdString());
        // Fills the style option from the group's own state, title and alignment, so the style
        // computes the same label and contents rectangles that it uses to paint the group.
        QStyleOptionGroupBox option;
        option.initFrom(c.groupe);
        option.text = c.groupe->title();
        option.lineWidth = 1;
        option.textAlignment = c.groupe->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame;
        // The label sub-control is asked for only when there is a title. RadioGroup_que_fic_ou_non
        // has an empty title, so only its frame and contents are described.
        if (!option.text.isEmpty())
            option.subControls |= QStyle::SC_GroupBoxLabel;
        // The area where every item must lie whole, below the title and inside the frame.
        const QRect dedans = c.groupe->style()->subControlRect(
            QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, c.groupe);
        if (!option.text.isEmpty()) {
            const QRect titre = c.groupe->style()->subControlRect(
                QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, c.groupe);
            // The streamed x and width show how far a too-long title overflows.
            EXPECT_TRUE(c.groupe->rect().contains(titre)) << titre.x() << "+" << titre.width();
        }
        // Asserted, so indexing c.items by i below stays in range.
        ASSERT_EQ(c.groupe->nombre_items(), static_cast<int>(c.items.size()));
        for (int i = 0; i < c.groupe->nombre_items(); ++i) {
            QRadioButton* item = c.groupe->bouton(i);
            EXPECT_EQ(item->text().toStdString(), c.items[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(dedans.contains(item->geometry())) << i;
            EXPECT_LE(item->sizeHint().width(), item->width()) << i;
            // Items follow one another with no gap: QRect::bottom is y + height - 1, so an item at
            // y 20 with height 17 ends at 36 and the next must start at 37.
            if (i > 0) {
                EXPECT_EQ(item->y(), c.groupe->bouton(i - 1)->geometry().bottom() + 1);
            }
        }
    }
}

// One file in the program folder, so the file list shows exactly x.avi under the "*.*" mask.
TEST(Demarrage, EtatEtNavigateur) {
    TArbre programme;
    programme.fichier("x.avi");
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    // Both folders start as the program folder, and the counters and the stop flag start cleared.
    EXPECT_EQ(fenetre->etat.rep_programme, programme.windows());
    EXPECT_EQ(fenetre->etat.dernier_rep, programme.windows());
    EXPECT_EQ(fenetre->etat.nb_fichiers, 0);
    EXPECT_EQ(fenetre->etat.nb_exclus, 0);
    EXPECT_FALSE(fenetre->etat.arret_demande);
    EXPECT_EQ(fenetre->DriveComboBox1->Drive(), 'C');
    EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), programme.windows());
    EXPECT_EQ(fenetre->FileListBox1->Directory(), programme.windows());
    EXPECT_EQ(fenetre->FileListBox1->Mask(), "*.*");
    EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"x.avi"});
    // Four filters are offered and the first one is selected.
    EXPECT_EQ(fenetre->FilterComboBox1->count(), 4);
    EXPECT_EQ(fenetre->FilterComboBox1->currentIndex(), 0);
    EXPECT_EQ(fenetre->FilterComboBox1->Filter(), filtre_demarrage);
    // The file list now follows the folder list.
    fenetre->DirectoryListBox1->fixe_repertoire(programme.windows() + "\\..");
    EXPECT_EQ(fenetre->FileListBox1->Directory(), fenetre->DirectoryListBox1->Directory());
}

// The folder named by ~korvex.rep, or the program folder.
TEST(Demarrage, DossierDeDepart) {
    TArbre programme;
    TArbre ailleurs;
    ailleurs.dossier("films");
    struct TCas {
        const char* nom;
        std::optional<std::string> fichier_rep;
        std::string depart;
        std::string dernier_rep;
    };
    const TCas cas[] = {
        {"existant", ailleurs.windows("films"), ailleurs.windows("films"),
         ailleurs.windows("films")},
        {"supprime", ailleurs.windows("parti"), programme.windows(), programme.windows()},
        {"sans fichier", std::nullopt, programme.windows(), programme.windows()},
        {"fichier vide", "", programme.windows(), programme.windows()},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removed before each case so that one case's file does not reach the next;
        // std::filesystem::remove returns false, without throwing, when the file is absent.
        std::filesystem::remove(programme.hote("~korvex.rep"));
        // "fichier vide" writes an empty string, while "sans fichier" writes nothing at all.
        if (c.fichier_rep)
            programme.dernier_rep(*c.fichier_rep);
        // Created before the window so that any box shown during start-up is recorded; every case
        // here expects none.
        TRepondeur repondeur;
        std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
        EXPECT_TRUE(repondeur.boites().empty());
        EXPECT_EQ(fenetre->etat.dernier_rep, c.dernier_rep);
        EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), c.depart);
        EXPECT_EQ(fenetre->FileListBox1->Directory(), c.depart);
        EXPECT_EQ(fenetre->Label1->Caption(), c.depart);
        EXPECT_EQ(fenetre->Label9->Caption(), c.depart);
    }
}

// The program path is inside a folder that does not exist, so neither the saved folder nor the
// program folder can be opened.
TEST(Demarrage, NiDernierNiProgramme) {
    TArbre programme;
    const std::string absent = programme.windows("absent");
    TRepondeur repondeur;
    // Built directly from absent + "\\korvex", making absent the program folder.
    TForm1 fenetre(absent + "\\korvex");
    // Exactly one box, with no icon and one button, naming the missing folder.
    ASSERT_EQ(repondeur.boites().size(), 1u);
    EXPECT_EQ(repondeur.boites()[0].icone, QMessageBox::NoIcon);
    EXPECT_EQ(repondeur.boites()[0].boutons, 1);
    EXPECT_EQ(repondeur.boites()[0].texte, "Le répertoire spécifié n'existe pas : " + absent);
    // The missing path is kept as the last folder even though the browser could not open it.
    EXPECT_EQ(fenetre.etat.dernier_rep, absent);
    // The browser stays where it stood, and start-up went on to its end.
    EXPECT_EQ(fenetre.DirectoryListBox1->Directory(),
              chemin_windows(std::filesystem::current_path().string()));
    // The remaining checks show that start-up went on past the message: filter, default accepted
    // file and Label1's caption are all set.
    EXPECT_EQ(fenetre.FilterComboBox1->Filter(), "Tous|*.*");
    EXPECT_EQ(fenetre.Edit3->text(), "VTS_01_1.VOB");
    EXPECT_EQ(fenetre.Label1->Caption(), fenetre.DirectoryListBox1->Directory());
}

// Where the window opens: centred on the screen where it fits the available
// area; on an axis where it does not, the whole extent of the area.
TEST(Demarrage, Placement) {
    struct TCas {
        QRect ecran;
        QRect disponible;
        QRect fenetre;
    };
    const QRect hd(0, 0, 1920, 1080);
    const QRect portable(0, 0, 1366, 768);
    // First row: (1920 - 1623) / 2 = 148.5 and (1080 - 789) / 2 = 145.5 give 148, 145. At 1280 x
    // 1024 the width does not fit, so x is 0 and the width is 1280, while y still centres to 117.
    // With 800 available pixels of height, the centred y of 145 would end at 934, so the window
    // moves up to 800 - 789 = 11.
    const TCas cas[] = {
        {hd, hd, {148, 145, 1623, 789}},
        {hd, {0, 0, 1920, 1040}, {148, 145, 1623, 789}},
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 117, 1280, 789}},
        {portable, portable, {0, 0, 1366, 768}},
        {portable, {0, 27, 1366, 741}, {0, 27, 1366, 741}},
        {{0, 0, 1536, 864}, {0, 0, 1536, 864}, {0, 37, 1536, 789}},
        {{0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {{0, 0, 1624, 790}, {0, 0, 1624, 790}, {0, 0, 1623, 789}},
        // Not larger than the window: the designed place would leave the
        // screen, the window is kept inside.
        {{0, 0, 1623, 1080}, {0, 0, 1623, 1080}, {0, 145, 1623, 789}},
        {hd, {0, 0, 1920, 800}, {148, 11, 1623, 789}},
        // A screen beside the first one.
        {{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {2068, 145, 1623, 789}},
    };
    // The streamed screen size names the failing row.
    for (const TCas& c : cas)
        EXPECT_EQ(place_fenetre(c.ecran, c.disponible, {1623, 789}, {268, 180}), c.fenetre)
            << c.ecran.width() << "x" << c.ecran.height();
}

// Shown and activated so that Tab keys reach real focus handling; the first focus must be
// DirectoryListBox1.
TEST(Demarrage, OrdreDeTabulationEtPremierFocus) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    fenetre->activateWindow();
    // Asserted because focusWidget must exist before a key can be sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    EXPECT_EQ(QApplication::focusWidget(), fenetre->DirectoryListBox1);

    // Twenty stops, the last wrapping back to DirectoryListBox1, where the focus started.
    const char* attendu[] = {"DriveComboBox1",
                             "FileListBox1",
                             "FileEdit",
                             "FilterComboBox1",
                             "Button1",
                             "Memo1",
                             "Button4",
                             "RadioGroup_sous_rep_recursif",
                             "Edit1",
                             "RadioGroup_que_fic_ou_non",
                             "Memo2",
                             "Button5",
                             "CheckBox_taille_limite_inf",
                             "ListBox1",
                             "Button6",
                             "Edit2",
                             "Edit3",
                             "CheckBox2_fichier_autorise",
                             "CheckBox_extension_exclue",
                             "DirectoryListBox1"};
    for (const char* nom : attendu) {
        // The key goes to whichever widget holds the focus now, just as a user's Tab would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // A radio group's stop is its selected item.
        if (qobject_cast<QRadioButton*>(focus) != nullptr) {
            auto* groupe = qobject_cast<TRadioGroup*>(focus->parentWidget());
            ASSERT_NE(groupe, nullptr);
            EXPECT_EQ(focus, groupe->bouton(groupe->ItemIndex()));
            focus = groupe;
        }
        EXPECT_EQ(focus->objectName().toStdString(), nom);
    }
}

} // namespace
