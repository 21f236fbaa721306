#pragma once
// Path text arithmetic of the browsing controls: the folder list and the file
// list speak Windows path text ("C:\home\ana"), and a path typed by the user
// may be relative, name a drive alone or hold "." and "..". "\" and "/" both
// separate names, as on Windows.
#include <string>
#include <vector>

// The drive root and the folders below it: "C:\home\ana" gives "C:\" and
// {"home", "ana"}.
struct TCheminDecoupe {
    std::string racine;
    std::vector<std::string> dossiers;
};
TCheminDecoupe decoupe_chemin(const std::string& chemin);

// A folder and a name inside it, with one backslash between them.
std::string joint_chemin(const std::string& dossier, const std::string& nom);

// An absolute folder text in the form the folder list keeps: drive letter in
// capitals, one backslash between names, "." and ".." resolved, no final
// backslash except at a drive root. Empty when the text has no drive.
std::string normalise_repertoire(const std::string& chemin);

// A folder text as the user may type it, made absolute: "E:" is the folder
// kept for drive E, "E:films" lies below it, "\films" lies below the root of
// the current folder's drive, "films" and ".." below the current folder.
// `rep_du_lecteur` gives the folder kept for a drive letter.
std::string resout_repertoire(const std::string& texte, const std::string& courant,
                              std::string (*rep_du_lecteur)(char));
