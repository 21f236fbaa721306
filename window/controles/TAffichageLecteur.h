#pragma once
// What the folder list asks of the drive selector linked to it: to show the
// drive that the list has reached. The selector stands above the list (it
// moves the list), so the list knows it by this alone.
class TAffichageLecteur {
public:
    // Shows the drive, by its letter (either case), without moving the
    // folder list.
    virtual void montre_lecteur(char lettre) = 0;

protected:
    ~TAffichageLecteur() = default;
};
