#pragma once
// The file that remembers the drive letters from one start to the next,
// `~korvex.lecteurs` beside `~korvex.rep`: read and written as the one-line
// files are (fichiers_texte.h), for the machine's drives
// (chemins/lecteurs.h).
#include <string>

// The file (Windows path text) where the letters given are remembered from
// one start to the next; read at once, the drives not locked meanwhile: a
// file that does not answer holds only the thread that reads it. Called at
// start-up before the first drive is listed, so that volumes seen before
// take their letters back; read later, it still gives the volumes not
// lettered yet their former letters.
void retient_lettres_dans(const std::string& fichier_windows);
// Writes the letters given so far to that file, when they changed. One
// store at a time; a look at the drives never waits for it.
void enregistre_lettres();

// Writes the letters' file (a new file renamed over, as ~korvex.rep; what an
// interrupted store of it left beside it goes first, fichiers_texte.h).
bool ecrit_memoire_lettres(const std::string& fichier_windows, const std::string& texte);
