#pragma once
// What the file list asks of the folder list linked to it: the current
// folder, and moves of it. The folder list stands above the file list (it
// leads it to each folder it shows), so the file list knows it by this alone.
#include <string>

class TRepertoireCourant {
public:
    // The current folder: drive letter, colon, backslash separators, no
    // final backslash except at a drive root.
    virtual const std::string& Directory() const = 0;
    // Makes the folder at the path current, the file list following; false,
    // and nothing changes, when no folder answered there (none exists, or
    // the move was abandoned).
    virtual bool fixe_repertoire(const std::string& chemin) = 0;
    // Reads the current folder again in place, the file list following;
    // nothing when the move is abandoned.
    virtual void relit() = 0;

protected:
    ~TRepertoireCourant() = default;
};
