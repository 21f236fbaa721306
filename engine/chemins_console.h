#pragma once
// The paths of the command line: its folders and its catalogue file, each a
// host path (relative ones from the working folder) or a Windows path text
// as the window shows it (`E:\films`, `e:/films`, `E:`). A drive letter
// names the volume the window shows under it: the letters are read where the
// window keeps them, and never written.
#include "engine/ligne_commande.h"
#include "platform/chemins/chemins.h"

#include <string>
#include <vector>

// Whether the argument is a Windows path text: a drive letter and a colon,
// alone or before a separator ("\" or "/", as in the window). Anything
// else, `C:films` too, is a host path, where a colon is an ordinary byte.
bool est_texte_windows(const std::string& argument);

// The Windows path text of a folder given as a host path or, among the
// drives `lecteurs`, as a Windows path text ("e:/films/" -> "E:\films").
// Raises TErreurUsage, naming the argument, when its drive is none of them.
std::string dossier_windows_parmi(const std::string& argument, const std::string& rep_travail,
                                  const std::vector<TLecteur>& lecteurs);

// The host path of the catalogue file given either way. Raises TErreurUsage,
// its message begun with "--sortie : ", when its drive is none of them.
std::string fichier_sortie_parmi(const std::string& argument, const std::string& rep_travail,
                                 const std::vector<TLecteur>& lecteurs);

// The drives the window shows when it starts now: the letters it remembers
// (~korvex.lecteurs beside its ~korvex.rep: beside the program, or in the
// state folder of an installed program), read before the first look at the
// drives and handed to them without the file's name, so that nothing can
// ever write that file; then the machine's volumes and shares. Looked at
// once per process.
const std::vector<TLecteur>& lecteurs_de_la_fenetre();

// The two above among those drives. A host path and drive C: need no look
// at them.
std::string dossier_windows(const std::string& argument, const std::string& rep_travail);
std::string fichier_sortie(const std::string& argument, const std::string& rep_travail);
