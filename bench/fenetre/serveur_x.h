#pragma once
// The display the window benchmark draws on: the user's own when DISPLAY is
// set, else an Xvfb server started for the run and ended with it.
#include <string>
#include <sys/types.h>

class TServeurX {
public:
    // Starts Xvfb when no display is set, and sets DISPLAY to it. Throws
    // std::runtime_error when it cannot.
    TServeurX();
    ~TServeurX();
    TServeurX(const TServeurX&) = delete;
    TServeurX& operator=(const TServeurX&) = delete;

    // ":0", or the Xvfb display started here.
    const std::string& affichage() const { return nom; }
    bool demarre_ici() const { return pid > 0; }

private:
    std::string nom;
    pid_t pid = -1;
};
