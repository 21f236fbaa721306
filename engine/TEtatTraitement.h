#pragma once
// The run state: counters, totals and the stop request that the walk updates
// and the window shows, and the two folders fixed at start-up. One instance
// lives as long as the program; every field starts zero, false or empty.
#include "engine/dossiers_traites.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TEtatTraitement {
    // Entries listed since start-up or the last reset; numbers the lines and
    // bounds the walk at 1050.
    std::int32_t nb_fichiers = 0;
    // Entries stepped over since start-up or the last reset, "." and ".."
    // included. 64 bits: a walk of a whole machine passes millions.
    std::int64_t nb_entrees = 0;
    // Entries of the current run left out by the size floor.
    std::int32_t nb_exclus = 0;
    // Kibibyte totals of the current run: listed, and left out by the floor.
    // Unsigned and saturating (ajoute_ko): a real file may be as large as
    // 2^63 - 1 bytes, and a list of 1050 of them sums past a signed 64-bit
    // total; 2048 such files still sum exactly.
    std::uint64_t total_liste_ko = 0;
    std::uint64_t total_exclus_ko = 0;
    // Folders of the current run that could not be read, or not to their
    // end, because their volume failed (a share gone, an I/O error), as
    // path texts, each once, in the order met.
    std::vector<std::string> dossiers_illisibles;
    // Asks the walk to end after the entry in hand, and the run to take no
    // further mask.
    bool arret_demande = false;
    // Folder of the program file, without final backslash (a drive root keeps
    // its own).
    std::string rep_programme;
    // Folder the browser opens at start-up.
    std::string dernier_rep;
    // The entries whose name holds a TAB, CR or LF, which their line shows
    // as U+FFFD: each such line of Memo1, then of Memo2 as the last run
    // numbered it, and the Windows path text of its file, so that the
    // clipboard's links still reach it. Emptied with the lists.
    std::map<std::string, std::string> chemins_reels_memo1;
    std::map<std::string, std::string> chemins_reels_memo2;
    // The byte size of each entry listed since start-up or the last reset,
    // by its listing number (from 1), then of each line of Memo2 as the
    // last run numbered it, by its number: the catalogue files give it as a
    // number (octets_lignes.h). Emptied with the lists.
    std::vector<std::uint64_t> octets_memo1;
    std::vector<std::uint64_t> octets_memo2;
    // The folders of ListBox1, with their identities as recorded: what a run
    // checks a new folder against. Recorded and emptied with ListBox1.
    TDossiersTraites dossiers_traites;
};

// Adds `ko` to a kibibyte total; a sum past the largest total stays there.
inline void ajoute_ko(std::uint64_t& total, std::uint64_t ko) {
    total = ko > UINT64_MAX - total ? UINT64_MAX : total + ko;
}

// The most lines a list holds, counted since start-up or the last reset.
inline constexpr std::int32_t nb_fichiers_maximum = 1050;
