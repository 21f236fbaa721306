// The window's own controls: the text boxes that give back their lines byte
// for byte, the picture of "Traiter", and what accessibility tools see.
#include "outils_fenetre.h"

#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TMemo.h"
#include "window/controles/TRadioGroup.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(Memo, LignesRenduesOctetPourOctetPuisEditionsDeLUtilisateur) {
    TMemo memo(nullptr);
    const std::string invalide = "C\t:\\caf\xE9\t.mkv"; // not UTF-8
    memo.ajoute("premi\xC3\xA8re");
    memo.ajoute(invalide);
    memo.ajoute("avec\nsaut");
    EXPECT_EQ(memo.lignes(), (std::vector<std::string>{"premi\xC3\xA8re", invalide, "avec\nsaut"}));
    EXPECT_EQ(memo.document()->blockCount(), 4);
    memo.vide();
    EXPECT_TRUE(memo.lignes().empty());
    memo.ajoute("a");
    memo.ajoute("b");
    EXPECT_EQ(memo.toPlainText(), "a\nb");

    // Once the user has typed, the lines are those on screen.
    memo.show();
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, "c");
    EXPECT_EQ(memo.lignes(), (std::vector<std::string>{"a", "bc"}));
    // The program's next line comes after what the user made of the text.
    memo.ajoute("d");
    EXPECT_EQ(memo.lignes(), (std::vector<std::string>{"a", "bc", "d"}));
    memo.remplace({invalide});
    EXPECT_EQ(memo.lignes(), std::vector<std::string>{invalide});
}

// After an edit the lines are the characters on screen, none turned into
// another: a no-break space stays, a line or paragraph separator, a CR, or
// a character the text box keeps for its frames inside a name does not
// split its line, and a line ending with a CR keeps its own.
TEST(Memo, ApresEditionLesCaracteresTelsQuels) {
    const std::vector<std::string> lignes = {
        "a\u00A0b.mkv", "c\u2028d.mkv", "e\u2029f.mkv", "g\rh.mkv",       "i\r\nj\nk.mkv",
        "\u2029",       "l\uFDD0m.mkv", "n\uFDD1o.mkv", "fin de ligne\r", "p.mkv",
    };
    for (bool remplace : {false, true}) {
        SCOPED_TRACE(remplace ? "remplace" : "ajoute");
        TMemo memo(nullptr);
        if (remplace) {
            memo.remplace(lignes);
        } else {
            for (const std::string& ligne : lignes)
                memo.ajoute(ligne);
        }
        memo.ajoute("fin");
        memo.show();
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "!");
        std::vector<std::string> attendu = lignes;
        attendu.push_back("fin!");
        EXPECT_EQ(memo.lignes(), attendu);
        // A line the user breaks in two is two lines.
        memo.moveCursor(QTextCursor::Start);
        memo.moveCursor(QTextCursor::NextCharacter);
        QTest::keyClick(&memo, Qt::Key_Return);
        attendu[0] = "\u00A0b.mkv";
        attendu.insert(attendu.begin(), "a");
        EXPECT_EQ(memo.lignes(), attendu);
    }
}

// OnClick only when the user selects another item, by mouse or arrow key.
TEST(RadioGroup, OnClickSeulementPourUnAutreItem) {
    TRadioGroup groupe("", {"un", "deux", "trois"}, nullptr);
    groupe.resize(175, 66);
    int clics = 0;
    QObject::connect(&groupe, &TRadioGroup::OnClick, [&] { ++clics; });
    groupe.fixe_index(0);
    groupe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&groupe));
    EXPECT_EQ(clics, 0);
    groupe.bouton(0)->click();
    EXPECT_EQ(clics, 0);
    groupe.bouton(2)->click();
    EXPECT_EQ(groupe.ItemIndex(), 2);
    EXPECT_EQ(clics, 1);
    groupe.bouton(2)->setFocus();
    QTest::keyClick(groupe.bouton(2), Qt::Key_Up);
    EXPECT_EQ(groupe.ItemIndex(), 1);
    EXPECT_EQ(clics, 2);
    // Only the selected item is a Tab stop.
    EXPECT_TRUE(groupe.bouton(1)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(groupe.bouton(2)->focusPolicy() & Qt::TabFocus);
}

// An edit box shows its selection only while it has the focus: the mask
// that the file list writes and selects shows as plain text at start-up.
TEST(ZoneEdition, SelectionMontreeSeulementAvecLeFocus) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->show();
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    QLineEdit* masque = fenetre->FileEdit;
    ASSERT_NE(QApplication::focusWidget(), masque);
    EXPECT_EQ(masque->selectedText(), "*.*");
    const QColor surlignage = QApplication::palette(masque).color(QPalette::Highlight);
    auto surlignes = [&] {
        const QImage image = masque->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == surlignage;
        return n;
    };
    EXPECT_EQ(surlignes(), 0);
    masque->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(masque->selectedText(), "*.*");
    EXPECT_GT(surlignes(), 20);
    // Selected again by the program while another control has the focus.
    fenetre->Edit1->setFocus(Qt::TabFocusReason);
    masque->selectAll();
    EXPECT_EQ(masque->selectedText(), "*.*");
    EXPECT_EQ(surlignes(), 0);
}

TEST(Label, EsperluetteEtOctets) {
    TLabel label("x", nullptr);
    label.Caption("C:\\films & s\xE9ries");
    EXPECT_EQ(label.Caption(), "C:\\films & s\xE9ries");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.width(), label.sizeHint().width());
    EXPECT_GT(label.width(), QFontMetrics(label.font()).horizontalAdvance("C:\\films & s"));
}

TEST(ImageTraiter, BitmapSeizeCouleursEtTransparence) {
    QFile fichier(":/window/traiter.bmp");
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    EXPECT_EQ(octets.size(), 374);
    EXPECT_EQ(octets.left(2), "BM");
    EXPECT_EQ(static_cast<int>(octets[28]), 4); // bits per pixel
    QImage bitmap = QImage::fromData(octets, "BMP");
    ASSERT_EQ(bitmap.size(), QSize(32, 16));
    EXPECT_EQ(bitmap.pixelColor(0, 15), QColor(128, 128, 0));

    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    const QIcon icone = fenetre->SpeedButton1->icon();
    const QImage actif = icone.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage inactif = icone.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(qAlpha(actif.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(inactif.pixel(0, 15)), 0);
    auto compte = [](const QImage& image, QColor couleur) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == couleur;
        return n;
    };
    EXPECT_GT(compte(actif, Qt::red), 0);
    EXPECT_GT(compte(actif, Qt::black), 0);
    EXPECT_EQ(compte(inactif, Qt::red), 0);
    EXPECT_GT(compte(inactif, QColor(128, 128, 128)), 0);
    EXPECT_GT(compte(inactif, Qt::white), 0);
    EXPECT_EQ(fenetre->SpeedButton1->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(Accessibilite, ControlesMaisonLisibles) {
    TArbre programme;
    programme.fichier("film.mkv");
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    struct TCas {
        QWidget* controle;
        QAccessible::Role role;
    };
    const TCas cas[] = {
        {fenetre->DriveComboBox1, QAccessible::ComboBox},
        {fenetre->FilterComboBox1, QAccessible::ComboBox},
        {fenetre->DirectoryListBox1, QAccessible::List},
        {fenetre->FileListBox1, QAccessible::List},
        {fenetre->SpeedButton1, QAccessible::Button},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.controle->objectName().toStdString());
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(c.controle);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), c.role);
        EXPECT_FALSE(interface->text(QAccessible::Name).isEmpty());
    }
    QAccessibleInterface* fichiers = QAccessible::queryAccessibleInterface(fenetre->FileListBox1);
    ASSERT_EQ(fichiers->childCount(), 1);
    EXPECT_EQ(fichiers->child(0)->text(QAccessible::Name), "film.mkv");
}

} // namespace
