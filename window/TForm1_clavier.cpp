// The window's keyboard: the key releases of the mask box, the keys that no
// control used (Esc for the window, Enter for the default button Valider),
// and closing the window by its frame.
#include "window/TForm1.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Enter, from the main keyboard or the keypad, without Shift, Ctrl or Alt.
bool entree_seule(const QKeyEvent* touche) {
    constexpr Qt::KeyboardModifiers retenues =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) &&
           (touche->modifiers() & retenues) == Qt::NoModifier;
}

} // namespace

bool TForm1::eventFilter(QObject* objet, QEvent* evenement) {
    // A push button runs on Enter alone: Qt's default button would also
    // take Enter with Shift, Ctrl or Alt held.
    if (evenement->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(objet) != nullptr) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        if ((touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) &&
            !entree_seule(touche))
            return true;
    }
    if (objet == FileEdit) {
        switch (evenement->type()) {
        case QEvent::KeyPress: {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter)
                entree_pressee_dans_masque = true;
            break;
        }
        case QEvent::FocusOut:
            // A box that comes up takes the key's release: the Enter that
            // closes it is no Enter pressed in the mask box.
            entree_pressee_dans_masque = false;
            break;
        case QEvent::KeyRelease: {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            protege([this, touche] { FileEditKeyUp(touche); });
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// A key comes here when the focused control did not use it, or when no
// control has the focus.
void TForm1::keyPressEvent(QKeyEvent* evenement) {
    // The window may show before its controls are made, while start-up
    // waits on the disk: until then no key has a control to run.
    if (client == nullptr) {
        QWidget::keyPressEvent(evenement);
        return;
    }
    protege([this, evenement] {
        // The window's own key-down handler hears only the keys meant for
        // no control: Esc pressed in an edit box is the edit box's.
        if (!controle_a_le_focus())
            FormKeyDown(evenement);
        if (entree_seule(evenement))
            entree_bouton_par_defaut();
    });
    QWidget::keyPressEvent(evenement);
}

bool TForm1::controle_a_le_focus() const {
    // The focus child of the window: the control that has the keyboard
    // focus while the window is active.
    QWidget* focus = focusWidget();
    return focus != nullptr && focus != this;
}

void TForm1::entree_bouton_par_defaut() {
    QWidget* focus = focusWidget();
    // Valider, the default button, takes Enter itself when it has the
    // focus; another push button runs on Enter as if clicked.
    if (auto* bouton = qobject_cast<QPushButton*>(focus)) {
        bouton->click();
        return;
    }
    // A multi-line box makes a new line of Enter, and an open list of a
    // selector chooses its item: neither lets the key go, but say so here
    // rather than rely on it.
    if (qobject_cast<QPlainTextEdit*>(focus) != nullptr)
        return;
    if (auto* selecteur = qobject_cast<QComboBox*>(focus);
        selecteur != nullptr && selecteur->view()->isVisible())
        return;
    Button1->click();
}

void TForm1::closeEvent(QCloseEvent* evenement) {
    // Closing the window is quitting: a walk in progress stops after the
    // entry in hand and its run ends without waiting on the user, the
    // window on screen until then.
    if (!fin.quitte()) {
        evenement->ignore();
        return;
    }
    QWidget::closeEvent(evenement);
}
