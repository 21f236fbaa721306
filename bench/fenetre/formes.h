#pragma once
// Trees of odd shapes on a tmpfs, for the memory and the speed of the
// walk where a tree is wide rather than large: 32 sibling folders of 25,000
// files, one folder of 1,000,000 files, one folder of 80,000 sub-folders.
// No name is listed by a video mask: a run walks every entry.
#include <string>
#include <vector>

struct TForme {
    std::string nom;    // in the benchmarks' names: "32x25000_files", ...
    std::string hote;   // host path of its top folder
    std::string expose; // what it is, for the summary
};

// Makes the trees under `racine` (a tmpfs: /dev/shm) unless a marker says
// they are there, and gives them.
std::vector<TForme> prepare_formes(const std::string& racine);
