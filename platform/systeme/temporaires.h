#pragma once
// The new files a store renames over a file (fichiers_texte.h), named by one
// rule: ".~korvex.HASH.PID.N.tmp" beside the file, HASH the 16 hexadecimal
// digits of a hash of the file's name, PID the process that writes it and N
// a counter of that process. Short whatever the file's name (a name of 255
// bytes has room for its own), hidden, and recognised as a temporary of that
// very name. A store that never ended (the program killed, the machine off)
// leaves its own behind: the next store of that name removes it.
#include <string>
#include <string_view>
#include <sys/types.h>

// The name of the temporary N of process `pid` for the file named
// `nom_final` (a name, without its folder).
std::string nom_temporaire(std::string_view nom_final, pid_t pid, unsigned long compteur);

// The process that made `nom` as a temporary of `nom_final`; 0 when `nom`
// is no such temporary.
pid_t processus_du_temporaire(std::string_view nom, std::string_view nom_final);

// A temporary name of this process for a store of `nom_final`, held until
// the value is destroyed: while it lives, no cleanup of this process takes
// the file of that name.
class TTemporaireReserve {
public:
    explicit TTemporaireReserve(std::string_view nom_final);
    ~TTemporaireReserve();
    TTemporaireReserve(const TTemporaireReserve&) = delete;
    TTemporaireReserve& operator=(const TTemporaireReserve&) = delete;

    const std::string& nom() const { return nom_; }

private:
    std::string nom_;
};

// Removes from the folder (host path, "" for the current folder) the
// temporaries of `nom_final` whose process has ended, and those of this
// process that no store under way holds. Another program's store under way
// keeps its file.
void retire_temporaires_abandonnes(const std::string& dossier, std::string_view nom_final);
