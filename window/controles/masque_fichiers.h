#pragma once
// The file list's mask: wildcard patterns separated by ";", matched against
// file names without regard to case, "*" standing for any run of characters
// and "?" for one character. As users of the file list expect, a pattern
// ending in ".*" also takes the names that match it without those two
// characters, so that "*.*" takes every file, names without a dot included.
#include <string>
#include <string_view>
#include <vector>

class TMasqueFichiers {
public:
    explicit TMasqueFichiers(const std::string& masque);

    // How many patterns of the mask the name matches: the file list shows a
    // file once per pattern.
    int correspondances(const std::string& nom) const;

private:
    struct TMotif {
        std::string ascii;      // folded to lower case, when the pattern is ASCII
        std::u32string unicode; // folded to lower case
        bool est_ascii = true;
    };
    std::vector<TMotif> motifs;
};

// One pattern against one name, both already folded to one case.
bool correspond_motif(std::string_view motif, std::string_view nom);
bool correspond_motif(std::u32string_view motif, std::u32string_view nom);
