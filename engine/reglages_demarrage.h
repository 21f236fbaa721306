#pragma once
// The values of the settings as a catalogue starts: the window's controls
// when it opens, and the command line's settings that no option changes.
#include <string>

struct TValeursReglages {
    // FileEdit: masks separated by ";".
    std::string masques;
    // RadioGroup_que_fic_ou_non: 0 files only, 1 both, 2 folders only.
    int que_fic_ou_non = 0;
    // RadioGroup_sous_rep_recursif: 0 this folder only, 1 every sub-folder.
    int sous_rep_recursif = 0;
    // CheckBox2_fichier_autorise and Edit3.
    bool fichier_autorise = false;
    std::string fichiers_acceptes;
    // CheckBox_extension_exclue and Edit2.
    bool extension_exclue = false;
    std::string extensions_exclues;
    // CheckBox_taille_limite_inf and Edit1, in "Mo".
    bool taille_limite_inf = false;
    std::string taille_limite;
};

const TValeursReglages& reglages_demarrage();
