#pragma once
// What the window benchmark measures outside the program: another program's
// run time, and the memory of this process.
#include <string>
#include <vector>

// Seconds of wall clock, and of processor (user and system) spent.
struct TDuree {
    double reel = 0;
    double cpu = 0;
};

// Runs the command (found on PATH) with its output thrown away and gives
// its wall-clock and processor time; a negative wall-clock time when it
// could not run or failed.
TDuree duree_commande(const std::vector<std::string>& arguments);

// Processor time of this process so far, all its threads, in seconds.
double cpu_processus();

// Resident set of this process now, and its peak since the last
// `remet_pic_memoire`, in KiB (from /proc/self/status).
long memoire_residente_kio();
long pic_memoire_kio();
// Makes the peak the resident set of now.
void remet_pic_memoire();
