#pragma once
// The settings that steer a run. The engine asks for each one at the moment
// it uses it, so that a setting changed in the middle of a walk applies from
// the next entry on. The window answers from its controls; tests answer from
// plain values.
#include <string>

class TReglages {
public:
    virtual ~TReglages() = default;

    // FileEdit: masks separated by ";".
    virtual std::string FileEdit() = 0;
    // RadioGroup_que_fic_ou_non: 0 files only, 1 both, 2 folders only.
    virtual int que_fic_ou_non() = 0;
    // RadioGroup_sous_rep_recursif: 0 this folder only, above 0 descend.
    virtual int sous_rep_recursif() = 0;
    // CheckBox2_fichier_autorise and Edit3: accepted names, "," separated.
    virtual bool fichier_autorise() = 0;
    virtual std::string Edit3() = 0;
    // CheckBox_extension_exclue and Edit2: excluded extensions, "," separated.
    virtual bool extension_exclue() = 0;
    virtual std::string Edit2() = 0;
    // CheckBox_taille_limite_inf and Edit1: the size floor in "Mo".
    virtual bool taille_limite_inf() = 0;
    virtual std::string Edit1() = 0;
    // DirectoryListBox1: the folder list's current folder.
    virtual std::string rep_courant() = 0;
    // Label1: the folder that the current-folder caption last showed.
    virtual std::string Label1() = 0;
};
