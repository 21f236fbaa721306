#pragma once
// The tree the benchmark walks: generated once under the build folder and
// reused by later runs, so that every run measures the same entries.
//
// About `nb_dossiers` folders 3 to 6 deep, 0 to 20 files in each (about ten
// times as many files as folders), files of every size class of the size
// texts (Ko, Mo, Go, and beyond 4 GiB) made sparse, so that the tree takes
// inodes but hardly any blocks, and a mix of video and other extensions.
#include <string>

// Raised when the tree cannot be made (no space, no permission).
struct TErreurArbre {
    std::string message;
};

// Makes sure `racine` (a host path) holds the tree of this generator for
// about `nb_dossiers` folders: a marker file beside it, `racine` + ".marque",
// names the generator's version and the folder count; when it is missing or
// names anything else, the tree is made afresh. Returns true when the tree
// was made by this call.
//
// Without `videos`, the same tree but for the names: every name the video
// masks would match ends with ".part" (".mkv.part", "VTS_01_1.VOB.part"), so
// that a run of any video mask lists nothing and walks the whole tree.
bool prepare_arbre(const std::string& racine, int nb_dossiers, bool videos = true);
