#include "engine/catalogue_console.h"
#include "engine/ligne_commande.h"
#include "engine/sorties_console.h"
#include "platform/concurrence/appel_en_fond.h"
#include "platform/concurrence/fin_du_programme.h"
#include "platform/systeme/limites.h"
#include "window/TForm1.h"
#include "window/affichage.h"
#include "window/boucle_evenements.h"

#include <QApplication>
#include <clocale>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[]) {
    releve_limite_fichiers();
    // The command line makes no Qt object: it runs with no display at all,
    // and so do the help and the version, asked with or without it.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (demande_catalogue(arguments) || demande_information(arguments)) {
        return fin_du_programme(catalogue_console(arguments));
    }
    // Qt would abort with a message in English.
    if (!affichage_disponible()) {
        ecrit_tout(STDERR_FILENO, message_sans_affichage());
        return 1;
    }
    choisit_boucle_evenements();
    int code = 0;
    {
        QApplication application(argc, argv);
        // Qt already set the locale from the environment; say so for the C
        // library too, whose decimal separator the size texts use.
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "");
        TForm1 Form1;
        // Quit may come while start-up still waits on a folder.
        if (!Form1.fin_demandee()) {
            Form1.show();
            code = application.exec();
        }
        Form1.attend_enregistrements();
    }
    // The window and the application are gone (the clipboard handed over),
    // the stores ended or given up after their bound; a folder that never
    // answered, to a call of the window or to a reader of a walk, must not
    // hold the end of the process, nor see the program's objects torn down
    // under it.
    return fin_du_programme(code);
}
