#include "platform/limites.h"
#include "window/TForm1.h"
#include "window/boucle_evenements.h"

#include <QApplication>
#include <clocale>

int main(int argc, char* argv[]) {
    releve_limite_fichiers();
    choisit_boucle_evenements();
    QApplication application(argc, argv);
    // Qt already set the locale from the environment; say so for the C
    // library too, whose decimal separator the size texts use.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "");
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
