/*
 * Finds the user's home folder as a host path: $HOME when set and not empty, else the real user's
 * password entry, else the empty text.
 */
#include "platform/chemins/dossier_personnel.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string dossier_personnel_hote() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    std::vector<char> tampon(16384);
    passwd pw{};
    passwd* trouve = nullptr;
    if (getpwuid_r(getuid(), &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve &&
        trouve->pw_dir != nullptr) {
        return trouve->pw_dir;
    }
    return std::string();
}
