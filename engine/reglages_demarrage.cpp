/*
 * Builds the start values once, on the first call, and returns that same static instance to every
 * caller.
 */
#include "engine/reglages_demarrage.h"

const TValeursReglages& reglages_demarrage() {
    static const TValeursReglages valeurs{
        "*.*",
        0,
        1,
        true,
        "VTS_01_1.VOB",
        true,
        "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip,exe",
        true,
        "10",
    };
    return valeurs;
}
