/*
 * A plain struct of control pointers that the window class inherits; each starts null until the
 * window creates its control, and the forward declarations let it name the control types without
 * their headers.
 */
#pragma once
// The controls of the window, by their designed names. The window creates
// them and places them; the adapters that answer a run's settings and show
// what it writes reach them through this alone.
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
class TLabel;
class TListBox;
class TMemo;
class TPanel;
class TRadioGroup;

struct TControlesFenetre {
    // Browsing column.
    TLabel* Label11 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TLabel* Label17 = nullptr;
    QPushButton* Button4 = nullptr;
    // Start-up points this at the remembered folder, and it takes the focus first when the window
    // opens.
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;
    TLabel* Label18 = nullptr;
    TLabel* Label4 = nullptr;
    // Start-up binds this box to FileListBox1 as its name box.
    QLineEdit* FileEdit = nullptr;
    // The window's default button, answering Enter.
    QPushButton* Button1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label2 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    // Options column.
    TLabel* Label15 = nullptr;
    TLabel* Label19 = nullptr;
    QCheckBox* CheckBox2_fichier_autorise = nullptr;
    // Filled at start-up with the accepted-files setting; Edit2 gets the excluded extensions.
    QLineEdit* Edit3 = nullptr;
    TLabel* Label14 = nullptr;
    TLabel* Label20 = nullptr;
    QCheckBox* CheckBox_extension_exclue = nullptr;
    QLineEdit* Edit2 = nullptr;
    TLabel* Label21 = nullptr;
    TRadioGroup* RadioGroup_que_fic_ou_non = nullptr;
    TLabel* Label22 = nullptr;
    TRadioGroup* RadioGroup_sous_rep_recursif = nullptr;
    TLabel* Label26 = nullptr;
    QCheckBox* CheckBox_taille_limite_inf = nullptr;
    QLineEdit* Edit1 = nullptr;
    TLabel* Label10 = nullptr;
    // Commands.
    TLabel* Label16 = nullptr;
    TLabel* Label27 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton_initialisation = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button5 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    // Results column.
    TLabel* Label12 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label28 = nullptr;
    TLabel* Label13 = nullptr;
    // Start-up sets a Courier font and empties it.
    TMemo* Memo1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    TMemo* Memo2 = nullptr;
    TPanel* Panel3 = nullptr;
    // Placed under Memo1, aligned with Label28, and hidden at start-up.
    QPlainTextEdit* Memo3 = nullptr;
    // Top strip.
    TLabel* Label23 = nullptr;
    TLabel* Label24 = nullptr;
    // Label24 and this show the example lines, with each '|' turned into '#'.
    TLabel* Label25 = nullptr;
    TLabel* Label5 = nullptr;
    TListBox* ListBox1 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
};
