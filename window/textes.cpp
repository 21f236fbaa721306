/*
 * Holds the long fixed texts of the window: the help panel's lines, the start-up filter list and
 * two example output lines.
 */
#include "window/textes.h"

const std::vector<std::string>& lignes_aide() {
    // A function-local static, built on the first call; the returned reference stays valid for the
    // rest of the program.
    static const std::vector<std::string> lignes = {
        "  A I D E  permet d'extraire toutes les vidéos présentent sur un disque ",
        "dur",
        "               et d'en faire une liste pour tableurs avec lien hypertexte",
        "",
        " - les lignes où la taille est nulle, donc inexistante permettent",
        "   de lancer dans le répertoire ciblé, le DVD rippé ou le fichier du ",
        "même nom",
        "",
        "  - Adapter dans Excel la lettre du lecteur ciblé (elle dépend du ",
        "contexte)",
        "",
        "  - Pour traiter plusieurs répertoires, sélectionner les successivement ",
        "puis traiter",
        "   sans réinitialiser, à la fin le presse-papier contiendra l'ensemble trié.",
        "",
        "           cliquer sur le bouton [Aide] pour fermer",
        "",
        "",
        "  extensions exclues ",
        "  ",
        "BUP,IFO,VOB,DOC,CSV,TMP,INI,XLS,DB,JPG,MP3,GIF,xlsx,ods,zip",
        "  fichier accepté pour les copies de DVD           VTS_01_1.VOB",
    };
    return lignes;
}

// Pairs separated by "|", a description and then its patterns, four pairs in all; the last pair's
// patterns are joined by ";".
const char* const filtre_demarrage =
    "Tous les fichiers (*.*)|*.*|vidéo mkv|*.mkv|vidéo avi|*.avi|vidéo avi+mkx+vob+etc,,,|"
    "*.mkv;*.avi;*.vob;*.mp4;*.flv;*.ts;*.asf;*.wmv;*.mov;*.mpg;*.rmvb;*.webm;*.nrg";

// The last field is a spreadsheet formula that joins cells B, C and D of its own row, a quoted
// backslash, then E and D again; the second line does the same for row 9.
const char* const exemple_ligne_1 =
    "8 | E | :\\ | _vidéo récup | nom_fichier5 | .ext | 865 Mo | LIEN_HYPERTEXTE = "
    "(B8&C8&D8&\"\\\"&E8&D8)";
const char* const exemple_ligne_2 =
    "9 | E | :\\ | _vidéo récup | nom_fichier6 | .ext | 438 Mo | LIEN_HYPERTEXTE = "
    "(B9&C9&D9&\"\\\"&E9&D9)";
