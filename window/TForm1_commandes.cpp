// The window's commands: reset, STOP, Esc, quit, help, copy, and the
// navigation and mask entry handlers.
#include "window/TForm1.h"

#include "window/TMemo.h"
#include "window/TPanel.h"

#include <QApplication>
#include <QPlainTextEdit>

void TForm1::Copierdanslepressepaier1Click() {
    moteur.Copierdanslepressepaier1Click();
}

void TForm1::SpeedButton_initialisationClick() {
    moteur.SpeedButton_initialisationClick();
}

void TForm1::SpeedButton2Click() {
    etat.arret_demande = true;
    QCoreApplication::quit();
}

void TForm1::Button6Click() {
    etat.arret_demande = true;
    Panel3->show();
    repaint();
}

void TForm1::Button5Click() {
    Memo3->setVisible(!Memo3->isVisible());
}

void TForm1::FileListBox1DblClick() {}

// TODO: the Ctrl key in the folder list.
void TForm1::DirectoryListBox1KeyDown(QKeyEvent*) {}

// TODO: Label7 on every release, the mask applied on Enter.
void TForm1::FileEditKeyUp(QKeyEvent*) {}

// TODO: Esc while no control has the focus.
void TForm1::FormKeyDown(QKeyEvent*) {}

// TODO: Valider, its ten steps.
void TForm1::Button1Click() {}

// TODO: Bureau.
void TForm1::Button4Click() {}
