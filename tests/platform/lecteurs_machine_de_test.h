#pragma once
// The drives of a test's machine: its mount table (mountinfo format), fstab,
// home and runtime folders in a folder of its own, never the machine's own
// tables; the machine's own sources are given back at the end.
#include "dossier_temporaire.h"
#include "platform/chemins/lecteurs.h"

#include <string>

// A line of /proc/self/mountinfo.
inline std::string ligne_mountinfo(const std::string& source, const std::string& point,
                                   const std::string& genre = "ext4") {
    return "30 1 7:0 / " + point + " rw shared:1 - " + genre + " " + source + " rw\n";
}

class TMachineDeTest {
public:
    TMachineDeTest() {
        tmp.dossier("run");
        tmp.dossier("maison");
        tmp.dossier("by-uuid");
        table("");
        tmp.fichier("fstab");
        fixe_sources_lecteurs({tmp.hote("mountinfo"), tmp.hote("fstab"), tmp.hote("by-uuid"),
                               tmp.hote("maison"), tmp.hote("run")});
    }
    ~TMachineDeTest() { fixe_sources_lecteurs(sources_lecteurs_machine()); }
    TMachineDeTest(const TMachineDeTest&) = delete;
    TMachineDeTest& operator=(const TMachineDeTest&) = delete;

    void table(const std::string& lignes) const {
        tmp.fichier("mountinfo", ligne_mountinfo("/dev/sda1", "/") + lignes);
    }
    std::string rt() const { return tmp.hote("run"); }

    TDossierTemporaire tmp;
};
