#pragma once
// `korvex --catalogue DOSSIER [DOSSIER...]`: the processing run of the window
// with no window and no display. The folders are processed in order as
// successive runs of "Traiter" without a reset; the final list goes to the
// standard output or to a file, the messages to the standard error.
#include <string>
#include <vector>

// What the command ends with.
inline constexpr int sortie_succes = 0;
// A folder could not be read (missing, refused, its volume failed), or the
// catalogue could not be written.
inline constexpr int sortie_echec = 1;
// The arguments cannot be run.
inline constexpr int sortie_usage = 2;
// Ctrl+C stopped the walk; what was listed is written all the same.
inline constexpr int sortie_interrompue = 130;

// Runs the command (the program's name left out). The standard output, the
// standard error and SIGINT are the process's own.
int catalogue_console(const std::vector<std::string>& arguments);
