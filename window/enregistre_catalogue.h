#pragma once
// Ctrl+S, "Enregistrer le catalogue...": the final list as it stands (the
// user's edits included) kept as a file the user names in a file dialog,
// the links of the lines the run wrote going to the real paths it recorded.
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;
class TForm1;

// Binds Ctrl+S of the window to enregistre_catalogue_fenetre.
void installe_enregistrement_catalogue(TForm1& fenetre);

// Asks for the file, writes it, remembers its folder beside ~korvex.rep. A
// failure is shown in the error box with its French message; nothing is
// raised.
void enregistre_catalogue_fenetre(TForm1& fenetre);

// The file chosen, as a host path, or none when the user gave up. The dialog
// opens in `dossier` (a host path).
using TChoixFichierCatalogue =
    std::function<std::optional<std::string>(QWidget* parent, const std::string& dossier)>;

// Answers in place of the modal dialog when set: the tests name the file
// and see the folder it would open in.
inline TChoixFichierCatalogue choix_fichier_catalogue_remplace;
