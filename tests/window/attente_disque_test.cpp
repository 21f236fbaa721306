// The window's wait on the disk: while an answer is pending the window's
// events run; a newer move of the browser, the program's end or a time limit
// ends the wait at once, and the answer that comes later changes nothing. A
// volume that answers at once runs no event in between.
#include "platform/vanne.h"
#include "window/controles/attente_disque.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The vanne opens when the test ends, whatever happened: no thread is left
// blocked behind it.
struct TVanneOuverteALaFin {
    std::shared_ptr<TVanne> vanne = std::make_shared<TVanne>();
    ~TVanneOuverteALaFin() { vanne->ouvre(); }
    std::function<int()> appel(int reponse) const {
        return [v = vanne, reponse] {
            v->attend();
            return reponse;
        };
    }
};

TEST(AttenteDisque, LesEvenementsPassentPendantLAttente) {
    TContexteAttente contexte;
    TVanneOuverteALaFin lent;
    bool minuteur = false;
    // The answer comes only once the window's events have run.
    QTimer::singleShot(0, [&] {
        minuteur = true;
        lent.vanne->ouvre();
    });
    EXPECT_EQ(demande_en_fond<int>(lent.appel(5)), 5);
    EXPECT_TRUE(minuteur);
}

TEST(AttenteDisque, ReponseImmediateSansEvenement) {
    TContexteAttente contexte;
    bool minuteur = false;
    QTimer::singleShot(0, [&] { minuteur = true; });
    EXPECT_EQ(demande_en_fond<int>([] { return 3; }), 3);
    // Nothing ran in between: the handler's steps keep their order.
    EXPECT_FALSE(minuteur);
    QApplication::processEvents();
    EXPECT_TRUE(minuteur);
}

// A move begun by a handler run during the wait wins: the older wait ends
// without its answer, which never comes here.
TEST(AttenteDisque, UnDeplacementPlusRecentLEmporte) {
    TContexteAttente contexte;
    TVanneOuverteALaFin bloque;
    std::optional<int> recente;
    QTimer::singleShot(0, [&] { recente = demande_en_fond<int>([] { return 2; }); });
    EXPECT_EQ(demande_en_fond<int>(bloque.appel(1)), std::nullopt);
    EXPECT_EQ(recente, 2);
    EXPECT_FALSE(bloque.vanne->ouverte);
}

// The steps of one handler are one move: a question after another does not
// make the first one stale, and a move nested in the wait of one of them
// ends the rest of the handler.
TEST(AttenteDisque, LesEtapesDUnGestionnaire) {
    TContexteAttente contexte;
    {
        TRequeteNavigation requete;
        EXPECT_EQ(demande_en_fond<int>([] { return 1; }), 1);
        EXPECT_EQ(demande_en_fond<int>([] { return 2; }), 2);
        EXPECT_FALSE(requete.perimee());
    }
    TVanneOuverteALaFin bloque;
    TRequeteNavigation requete;
    QTimer::singleShot(0, [&] { demande_en_fond<int>([] { return 3; }); });
    EXPECT_EQ(demande_en_fond<int>(bloque.appel(1)), std::nullopt);
    EXPECT_TRUE(requete.perimee());
    // The handler's next step asks nothing.
    int appels = 0;
    EXPECT_EQ(demande_en_fond<int>([&appels] { return ++appels; }), std::nullopt);
    EXPECT_EQ(appels, 0);
}

// Quit ends every wait, and no question is asked afterwards.
TEST(AttenteDisque, LaFinAbandonneTout) {
    TContexteAttente contexte;
    TVanneOuverteALaFin bloque;
    QTimer::singleShot(0, [&] { contexte.fin = true; });
    EXPECT_EQ(demande_en_fond<int>(bloque.appel(1), false), std::nullopt);
    int appels = 0;
    EXPECT_EQ(demande_en_fond<int>([&appels] { return ++appels; }, false), std::nullopt);
    EXPECT_EQ(appels, 0);
}

// A limit ends the wait once passed; a question outside the browser's moves
// is not made stale by them.
TEST(AttenteDisque, LimiteEtQuestionsIndependantes) {
    TContexteAttente contexte;
    TVanneOuverteALaFin bloque;
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(demande_en_fond<int>(bloque.appel(1), true, 100ms), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - debut, 100ms);

    TVanneOuverteALaFin lent;
    QTimer::singleShot(0, [&] {
        demande_en_fond<int>([] { return 3; });
        lent.vanne->ouvre();
    });
    EXPECT_EQ(demande_en_fond<int>(lent.appel(4), false), 4);
}

// With start-up's hook set, a pending answer shows the window once, early.
TEST(AttenteDisque, MontreLaFenetreUneFois) {
    TContexteAttente contexte;
    int montree = 0;
    contexte.montre_fenetre = [&] { ++montree; };
    TVanneOuverteALaFin lent;
    QTimer attente_affichage;
    QObject::connect(&attente_affichage, &QTimer::timeout, [&] {
        if (montree > 0)
            lent.vanne->ouvre();
    });
    attente_affichage.start(5);
    EXPECT_EQ(demande_en_fond<int>(lent.appel(6)), 6);
    EXPECT_EQ(montree, 1);
}

} // namespace
