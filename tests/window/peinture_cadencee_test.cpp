// The captions a walk writes take every value at once and are painted at
// most once a frame, the last value always.
#include "pendant_marche.h"

#include "window/TSortiesFenetre.h"
#include "window/controles/TLabel.h"
#include "window/peinture_cadencee.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using THorloge = std::chrono::steady_clock;

// The most paintings a pace of 60 a second allows over `duree`: one at
// once, then one a frame.
long long peintures_permises(THorloge::duration duree) {
    return 2 + std::chrono::duration_cast<std::chrono::microseconds>(duree).count() / 16666;
}

TEST(PeintureCadencee, LaLegendePrendChaqueValeurLaDerniereEstPeinte) {
    TLabel label("N", nullptr);
    TPeintureCadencee peinture;
    // The first change after a quiet spell is shown at once.
    peinture.Caption(&label, "20");
    EXPECT_EQ(label.Caption(), "20");
    EXPECT_EQ(label.text(), "20");
    peinture.Caption(&label, "40");
    EXPECT_EQ(label.Caption(), "40");
    // Shown now when asked.
    peinture.peint_tout();
    EXPECT_EQ(label.text(), "40");
    // A burst: every value taken, the last one shown within a frame or so.
    for (int n = 60; n <= 2000; n += 20) {
        peinture.Caption(&label, std::to_string(n));
        ASSERT_EQ(label.Caption(), std::to_string(n));
    }
    QTRY_COMPARE(label.text(), QString("2000"));
}

TEST(PeintureCadencee, AuPlusUneFoisParImage) {
    TLabel label("N", nullptr);
    TLabel autre("masque", nullptr);
    TPeintureCadencee peinture;
    int montrees = 0;
    QString montree = label.text();
    const THorloge::time_point debut = THorloge::now();
    for (int n = 1; n <= 3000; ++n) {
        peinture.Caption(&label, std::to_string(n));
        peinture.Caption(&autre, "*.M" + std::to_string(n % 7));
        QCoreApplication::processEvents();
        if (label.text() != montree) {
            montree = label.text();
            ++montrees;
        }
    }
    const THorloge::duration duree = THorloge::now() - debut;
    EXPECT_GE(montrees, 1);
    EXPECT_LE(montrees, peintures_permises(duree));
    QTRY_COMPARE(label.text(), QString("3000"));
    QTRY_COMPARE(autre.text(), QString("*.M4"));
}

// A run through the window: Label13 is painted at the screen's pace during
// the walk, and shows "Terminé" when the report comes.
TEST(PeintureCadencee, RunDansLaFenetre) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 4000, "f", ".txt", 0);
    TFenetreSur fenetre(arbre, "grand");
    fenetre->FileEdit->setText("*.mkv");
    // The pauses of the run are left out, so that the run is nearly all
    // walk.
    TSortiesFenetre::pause_du_run = [](int) {};
    TCompteurPeinture peinture(fenetre->Label13);
    TRepondeur repondeur;
    const THorloge::time_point debut = THorloge::now();
    fenetre->SpeedButton1->click();
    const THorloge::duration duree = THorloge::now() - debut;
    TSortiesFenetre::pause_du_run = nullptr;

    EXPECT_EQ(fenetre->etat.nb_entrees, 4002);
    EXPECT_EQ(fenetre->Label13->Caption(), "Terminé");
    EXPECT_EQ(fenetre->Label13->text(), "Terminé");
    // 200 counts, "Traitement en cours..." painted at once, "Terminé".
    EXPECT_LE(peinture.peintures(), peintures_permises(duree) + 1);
    EXPECT_EQ(repondeur.textes().size(), 1u);
}

} // namespace
