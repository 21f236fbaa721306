// The pass of the event loop between two entries: made when the last pass
// did something or a millisecond has gone by, and nothing else in between.
#include "window/pompe_evenements.h"

#include "outils_fenetre.h"
#include "window/TSortiesFenetre.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::microseconds;

struct TAppel {
    int instant_us;       // when the walk asks for a pass
    bool passe;           // whether a pass of the loop is made
    bool travail = false; // what that pass answers: it did something
};

// `appels_par_lecture`: 1 reads the clock at every idle call.
void joue(const std::vector<TAppel>& appels, int appels_par_lecture = 1) {
    TPompeEvenements::THorloge::time_point instant{std::chrono::hours(1)};
    const TPompeEvenements::THorloge::time_point origine = instant;
    std::size_t i = 0;
    int passes = 0;
    TPompeEvenements pompe(
        [&] {
            ++passes;
            return appels[i].travail;
        },
        [&] { return instant; }, appels_par_lecture);
    for (; i < appels.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i) + " at " + std::to_string(appels[i].instant_us) +
                     " us");
        instant = origine + microseconds(appels[i].instant_us);
        const int avant = passes;
        pompe.traite();
        EXPECT_EQ(passes - avant, appels[i].passe ? 1 : 0);
    }
}

TEST(PompeEvenements, PremierAppel) {
    joue({{0, true}});
}

TEST(PompeEvenements, IdleUneMilliseconde) {
    // A pass that found nothing: the next one a millisecond later, not
    // before, measured from the start of the last pass.
    joue({{0, true},
          {1, false},
          {500, false},
          {999, false},
          {1000, true},
          {1999, false},
          {2500, true},
          {2501, false}});
}

TEST(PompeEvenements, ApresUnePasseActiveLaSuivanteAussitot) {
    // A timer due at every pass, or events that keep coming: a pass after
    // every entry, as long as the passes find something.
    joue({{0, true, true},
          {1, true, true},
          {2, true, true},
          {3, true},
          {4, false},
          {1003, true, true},
          {1004, true},
          {1005, false}});
}

TEST(PompeEvenements, AuReposLHorlogeNEstLueQuAUnAppelSurQuatre) {
    // Idle: the clock is read at the fourth call after the pass only, so a
    // millisecond gone by is seen there; after an active pass, at once.
    joue({{0, true},
          {2000, false},
          {2001, false},
          {2002, false},
          {2003, true, true},
          {2004, true},
          {2005, false},
          {2006, false},
          {2007, false},
          {2008, false}},
         4);
}

TEST(PompeEvenements, UnePasseQuiDureCompteDepuisSonDebut) {
    // A handler that ran long inside a pass (a message box, a second run):
    // the next call is more than a millisecond after its start.
    joue({{0, true}, {5000, true}, {5001, false}});
}

// A handler that walks again inside a pass: the nested walk pumps through
// the same pump, and the outer pass's own answer counts afterwards.
TEST(PompeEvenements, PasseImbriquee) {
    TPompeEvenements::THorloge::time_point instant{std::chrono::hours(1)};
    int passes = 0;
    TPompeEvenements* pompe_ = nullptr;
    TPompeEvenements pompe(
        [&] {
            ++passes;
            if (passes == 1) {
                // Inside the first pass: two calls of a nested walk.
                instant += microseconds(2000);
                pompe_->traite();
                instant += microseconds(1);
                pompe_->traite();
                return true;
            }
            return false;
        },
        [&] { return instant; }, 1);
    pompe_ = &pompe;
    pompe.traite();
    EXPECT_EQ(passes, 2);
    // The outer pass did something: the next call passes at once.
    instant += microseconds(1);
    pompe.traite();
    EXPECT_EQ(passes, 3);
}

// While the walk waits on the readers, every call makes a pass, however
// soon after the last one and however idle the loop: a click answers at the
// next wait. The calls between two entries keep their pace meanwhile.
TEST(PompeEvenements, UnePasseAChaqueAttenteDesLecteurs) {
    TPompeEvenements::THorloge::time_point instant{std::chrono::hours(1)};
    int passes = 0;
    TPompeEvenements pompe(
        [&] {
            ++passes;
            return false;
        },
        [&] { return instant; });
    pompe.traite();
    ASSERT_EQ(passes, 1);
    for (int i = 1; i <= 20; ++i) {
        instant += microseconds(10);
        pompe.traite_pendant_attente();
        EXPECT_EQ(passes, 1 + i);
    }
    // Back to the entries: the next pass a millisecond after the last one.
    instant += microseconds(10);
    for (int i = 0; i < 32; ++i)
        pompe.traite();
    EXPECT_EQ(passes, 21);
    instant += microseconds(1000);
    for (int i = 0; i < 16; ++i)
        pompe.traite();
    EXPECT_EQ(passes, 22);
}

// The window's own pump, Qt's loop: an event posted while the run waits on
// a folder is handled by the very next wait, even right after passes that
// found nothing (between two entries, the next pass would come only a
// millisecond later, seen at the 16th call).
TEST(PompeEvenements, LaFenetreTraiteUnEvenementAChaqueAttente) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    TSortiesFenetre sorties(*fenetre, *fenetre, *fenetre);
    for (int i = 0; i < 3; ++i) {
        // Whatever is pending goes, until the loop is idle.
        QCoreApplication::processEvents();
        for (int j = 0; j < 4; ++j)
            sorties.traite_evenements();
        bool traite = false;
        QObject cible;
        QMetaObject::invokeMethod(
            &cible, [&traite] { traite = true; }, Qt::QueuedConnection);
        sorties.traite_evenements_pendant_lecture();
        EXPECT_TRUE(traite) << "wait " << i;
    }
}

} // namespace
