/*
 * Adjusts the process's open-file limit through getrlimit and setrlimit.
 */
#include "platform/systeme/limites.h"

#include <sys/resource.h>

void releve_limite_fichiers() {
    struct rlimit limite {};
    // Nothing is set when the soft limit already equals the hard one; a refused setrlimit is
    // ignored.
    if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur != limite.rlim_max) {
        limite.rlim_cur = limite.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limite);
    }
}
