/*
 * Passes on rep_bureau's answer as the desktop path.
 */
#include "window/chemin_bureau.h"

#include "platform/systeme/requetes.h"

std::string chemin_bureau() {
    return rep_bureau();
}
