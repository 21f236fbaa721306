#include "platform/concurrence/fin_du_programme.h"

#include "platform/concurrence/appel_en_fond.h"
#include "platform/concurrence/pool_lecture.h"

#include <cstdio>
#include <unistd.h>

int fin_du_programme(int code) {
    // A reader may be at a task (stuck in the kernel on a share that hangs,
    // or a read nobody waits for any more) that uses objects of the
    // program's own: the drive table, the root drive's description. Static
    // destructors would free them under it.
    if (appels_en_cours() == 0 && TPoolLecture::commun().en_cours() == 0)
        return code;
    std::fflush(nullptr);
    _exit(code);
}
