// The window's tests run with a real QApplication, offscreen on a desktop
// screen of 1920 x 1080 unless told otherwise.
#include "platform/concurrence/appel_en_fond.h"
#include "platform/concurrence/fin_du_programme.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A program of its own that a test watches end (volume_bloque_test.cpp).
int quitter_pendant_un_appel_bloque(const std::string& dossier);
int quitter_pendant_une_lecture_bloquee(const std::string& dossier, const std::string& signaux);

int main(int argc, char** argv) {
    const QByteArray plateforme = qgetenv("QT_QPA_PLATFORM");
    if (plateforme.isEmpty() || plateforme == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVEX_ECRAN_BUREAU);
    if (argc == 3 && std::strcmp(argv[1], "--quitter-pendant-un-appel-bloque") == 0) {
        const std::string dossier = argv[2];
        int code = 0;
        {
            QApplication application(argc, argv);
            code = quitter_pendant_un_appel_bloque(dossier);
        }
        // As main ends: 3 when no call was left stuck, which would test
        // nothing.
        if (appels_en_cours() == 0)
            return 3;
        return fin_du_programme(code);
    }
    if (argc == 4 && std::strcmp(argv[1], "--quitter-pendant-une-lecture-bloquee") == 0) {
        int code = 0;
        {
            QApplication application(argc, argv);
            code = quitter_pendant_une_lecture_bloquee(argv[2], argv[3]);
        }
        return fin_du_programme(code);
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
