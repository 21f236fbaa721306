// The window's commands in the middle of a run: each one driven from inside
// the walk, between two entries, on a folder large enough for the walk to be
// half-way through it.
#include "pendant_marche.h"

#include "platform/texte/locale.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"
#include "window/controles/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

constexpr std::uint64_t un_mio = 1024 * 1024;

std::string lit_fichier(const std::string& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

std::string resultats(int n) {
    return "   Les " + std::to_string(n) + " résultats sont copiés dans le presse-papier\n\n";
}

// The numbered lines run from 1 and name the files from `premier` on, in
// order.
void numerotees_depuis(const std::vector<std::string>& lignes, int premier) {
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        SCOPED_TRACE(lignes[i]);
        EXPECT_EQ(colonne(lignes[i], 0), std::to_string(i + 1));
        EXPECT_EQ(colonne(lignes[i], 4), "f" + trois_chiffres(premier + static_cast<int>(i)));
    }
}

// A reset run by any of its controls half-way through a walk of 200 files:
// the lines stored so far go, the walk goes on numbering from 1, and the
// end of the run lists only the later lines, while the total of Label28
// still covers the whole run.
TEST(PendantUnRun, LaReinitialisationRepartDeUn) {
    struct TCas {
        const char* nom;
        std::function<void(TForm1&)> action;
    };
    const TCas cas[] = {
        {"Réinitialiser", [](TForm1& f) { f.SpeedButton_initialisation->click(); }},
        {"Valider", [](TForm1& f) { f.Button1->click(); }},
        {"un autre item", [](TForm1& f) { f.RadioGroup_que_fic_ou_non->bouton(1)->click(); }},
    };
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFenetreSur fenetre(arbre, "grand");
        TRepondeur repondeur;
        std::size_t memo1_alors = 99;
        std::size_t traites_alors = 99;
        TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                               [&] {
                                   c.action(*fenetre.fenetre);
                                   memo1_alors = fenetre->Memo1->lignes().size();
                                   traites_alors = fenetre->ListBox1->elements().size();
                               });
        fenetre->SpeedButton1->click();

        ASSERT_TRUE(pendant.fait());
        EXPECT_EQ(memo1_alors, 0u);
        EXPECT_EQ(traites_alors, 0u);
        EXPECT_EQ(fenetre->Memo1->lignes().front().substr(0, 6), "1-001\t");
        EXPECT_EQ(fenetre->Memo1->lignes().back().substr(0, 6), "1-150\t");
        const std::vector<std::string> lignes = fenetre->Memo2->lignes();
        ASSERT_EQ(lignes.size(), 150u);
        numerotees_depuis(lignes, 50);
        EXPECT_EQ(lignes_presse_papier(), lignes);
        EXPECT_EQ(fenetre->etat.nb_fichiers, 150);
        EXPECT_EQ(fenetre->etat.total_liste_ko, 200 * 1024);
        EXPECT_EQ(fenetre->Label28->Caption(),
                  std::string("150 fichiers  0") + separateur_decimal() + "2 Go");
        // The folder was recorded before the reset emptied the list.
        EXPECT_TRUE(fenetre->ListBox1->elements().empty());
        EXPECT_EQ(repondeur.textes(), std::vector<std::string>{resultats(150)});
    }
}

// Unticking the size floor half-way: the lines so far are discarded, the
// walk goes on, and the later entries no longer meet the floor; the entries
// excluded before still count in the report.
TEST(PendantUnRun, PlancherDecocheEnCours) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", 0);
    TFenetreSur fenetre(arbre, "grand", true);
    TRepondeur repondeur;
    TPendantMarche pendant([&] { return fenetre->etat.nb_exclus >= 50; },
                           [&] { fenetre->CheckBox_taille_limite_inf->click(); });
    fenetre->SpeedButton1->click();

    ASSERT_TRUE(pendant.fait());
    EXPECT_FALSE(fenetre->CheckBox_taille_limite_inf->isChecked());
    numerotees_depuis(fenetre->Memo2->lignes(), 50);
    EXPECT_EQ(fenetre->Memo2->lignes().size(), 150u);
    EXPECT_EQ(repondeur.textes(),
              std::vector<std::string>{resultats(150) +
                                       "   50 fichiers exclus car inférieurs en taille à 10 Mo  "
                                       "   \n\n     ce qui représente 0 Mo"});
}

// "Traiter" on another folder half-way through a walk: the second run goes
// through all its steps, its report included, before the first resumes;
// the first then walks on in its own folder, and gathers both lists.
TEST(PendantUnRun, UnSecondTraiterVaJusquAuBout) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    cree_fichiers(arbre, "autre", 3, "a", ".avi", un_mio);
    const std::string grand = arbre.windows("grand");
    const std::string autre = arbre.windows("autre");
    TFenetreSur fenetre(arbre, "grand");
    TRepondeur repondeur;
    struct {
        std::vector<std::string> boites, traites, memo2, presse_papier;
        std::string dernier_rep, label13;
        std::int32_t nb_fichiers = 0;
    } apres_second;
    TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                           [&] {
                               fenetre->DirectoryListBox1->fixe_repertoire(autre);
                               // The pointer over the folder list refreshes Label1, the folder
                               // that a run records.
                               fenetre->DirectoryListBox1MouseMove();
                               fenetre->SpeedButton1->click();
                               apres_second = {repondeur.textes(),
                                               fenetre->ListBox1->elements(),
                                               fenetre->Memo2->lignes(),
                                               lignes_presse_papier(),
                                               lit_fichier(fenetre.programme.hote("~korvex.rep")),
                                               fenetre->Label13->Caption(),
                                               fenetre->etat.nb_fichiers};
                           });
    fenetre->SpeedButton1->click();

    ASSERT_TRUE(pendant.fait());
    EXPECT_EQ(apres_second.boites, std::vector<std::string>{resultats(53)});
    EXPECT_EQ(apres_second.traites, (std::vector<std::string>{grand, autre}));
    EXPECT_EQ(apres_second.nb_fichiers, 53);
    ASSERT_EQ(apres_second.memo2.size(), 53u);
    EXPECT_EQ(apres_second.presse_papier, apres_second.memo2);
    EXPECT_EQ(colonne(apres_second.memo2.back(), 5), ".avi");
    EXPECT_EQ(apres_second.dernier_rep, autre + "\r\n");
    EXPECT_EQ(apres_second.label13, "Terminé");

    // The first run resumed in its own folder, and ends on the folder list's
    // folder of now.
    const std::vector<std::string> lignes = fenetre->Memo2->lignes();
    ASSERT_EQ(lignes.size(), 203u);
    EXPECT_EQ(colonne(lignes[49], 4), "f049");
    EXPECT_EQ(colonne(lignes[50], 4), "a000");
    EXPECT_EQ(colonne(lignes[53], 4), "f050");
    EXPECT_EQ(colonne(lignes[202], 4), "f199");
    EXPECT_EQ(lignes_presse_papier(), lignes);
    EXPECT_EQ(repondeur.textes(), (std::vector<std::string>{resultats(53), resultats(203)}));
    EXPECT_EQ(lit_fichier(fenetre.programme.hote("~korvex.rep")), autre + "\r\n");
    // The second run started the totals again: its own files, then the rest
    // of the first walk.
    EXPECT_EQ(fenetre->etat.total_liste_ko, (3 + 150) * 1024);
}

// Another folder chosen half-way through the first of two masks: that walk
// keeps its folder, the next mask walks the new one, which is also the
// folder stored; the run's record in ListBox1 stays the folder of Label1.
TEST(PendantUnRun, UnAutreDossierPourLesMasquesSuivants) {
    TArbre arbre;
    cree_fichiers(arbre, "x", 100, "f", ".mkv", un_mio);
    arbre.fichier("x/x.avi", un_mio);
    arbre.dossier("y");
    arbre.fichier("y/y.avi", un_mio);
    arbre.fichier("y/z.avi", un_mio);
    arbre.fichier("y/y.mkv", un_mio);
    const std::string x = arbre.windows("x");
    const std::string y = arbre.windows("y");
    TFenetreSur fenetre(arbre, "x");
    fenetre->FileEdit->setText("*.mkv;*.avi");
    TRepondeur repondeur;
    TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 20; },
                           [&] { fenetre->DirectoryListBox1->fixe_repertoire(y); });
    fenetre->SpeedButton1->click();

    ASSERT_TRUE(pendant.fait());
    std::vector<std::string> noms;
    for (const std::string& ligne : fenetre->Memo2->lignes())
        noms.push_back(colonne(ligne, 3) + "/" + colonne(ligne, 4) + colonne(ligne, 5));
    ASSERT_EQ(noms.size(), 102u);
    EXPECT_EQ(noms[0], "x/f000.mkv");
    EXPECT_EQ(noms[99], "x/f099.mkv");
    EXPECT_EQ(noms[100], "y/y.avi");
    EXPECT_EQ(noms[101], "y/z.avi");
    EXPECT_EQ(fenetre->Label7->Caption(), "*.AVI");
    EXPECT_EQ(fenetre->ListBox1->elements(), std::vector<std::string>{x});
    EXPECT_EQ(lit_fichier(fenetre.programme.hote("~korvex.rep")), y + "\r\n");
}

// "Aide" half-way: the help shows at once, while the walk goes on to its
// end; the start of the run had hidden it.
TEST(PendantUnRun, AideSAfficheAussitot) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    TFenetreSur fenetre(arbre, "grand");
    fenetre->Button5->click();
    ASSERT_TRUE(fenetre->Memo3->isVisible());
    TRepondeur repondeur;
    bool cachee_au_depart = false;
    bool montree = false;
    TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                           [&] {
                               cachee_au_depart = !fenetre->Memo3->isVisible();
                               fenetre->Button5->click();
                               montree = fenetre->Memo3->isVisible();
                           });
    fenetre->SpeedButton1->click();

    ASSERT_TRUE(pendant.fait());
    EXPECT_TRUE(cachee_au_depart);
    EXPECT_TRUE(montree);
    EXPECT_TRUE(fenetre->Memo3->isVisible());
    EXPECT_EQ(fenetre->Memo2->lignes().size(), 200u);
}

// STOP half-way through the first of two masks: the notice is drawn at
// once, the walk ends after the entry in hand, the second mask is not
// walked, and the partial list is still sorted, numbered, copied, stored
// and reported; the end of the run hides the notice.
TEST(PendantUnRun, StopArreteApresLEntreeEnCours) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    cree_fichiers(arbre, "grand", 10, "g", ".avi", un_mio);
    TFenetreSur fenetre(arbre, "grand");
    fenetre->FileEdit->setText("*.mkv;*.avi");
    TCompteurPeinture peinture(fenetre->Panel3);
    TRepondeur repondeur;
    int peint_avant = -1;
    int peint_apres = -1;
    bool notice = false;
    std::int32_t entrees_alors = 0;
    TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                           [&] {
                               peint_avant = peinture.peintures();
                               fenetre->Button6->click();
                               peint_apres = peinture.peintures();
                               notice = fenetre->Panel3->isVisible();
                               entrees_alors = fenetre->etat.nb_entrees;
                           });
    fenetre->SpeedButton1->click();

    ASSERT_TRUE(pendant.fait());
    EXPECT_TRUE(notice);
    EXPECT_GT(peint_apres, peint_avant);
    EXPECT_EQ(fenetre->etat.nb_entrees, entrees_alors);
    const std::vector<std::string> lignes = fenetre->Memo2->lignes();
    ASSERT_EQ(lignes.size(), 50u);
    numerotees_depuis(lignes, 0);
    EXPECT_EQ(lignes_presse_papier(), lignes);
    EXPECT_EQ(fenetre->Label7->Caption(), "*.MKV");
    EXPECT_FALSE(fenetre->Panel3->isVisible());
    EXPECT_EQ(fenetre->Label13->Caption(), "Terminé");
    EXPECT_EQ(repondeur.textes(), std::vector<std::string>{resultats(50)});
    EXPECT_EQ(lit_fichier(fenetre.programme.hote("~korvex.rep")), arbre.windows("grand") + "\r\n");
}

// Esc half-way: while a control has the focus the key is that control's and
// the run goes on; with no control focused it stops the walk.
TEST(PendantUnRun, EscSeulementSansControleFocalise) {
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    struct TCas {
        const char* nom;
        bool sans_focus;
        std::size_t lignes;
    };
    for (const TCas& c : {TCas{"liste des dossiers", false, 200}, TCas{"aucun", true, 50}}) {
        SCOPED_TRACE(c.nom);
        TFenetreSur fenetre(arbre, "grand");
        TRepondeur repondeur;
        TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                               [&] {
                                   QWidget* cible = fenetre->DirectoryListBox1;
                                   if (c.sans_focus) {
                                       fenetre->focusWidget()->clearFocus();
                                       cible = fenetre.fenetre.get();
                                   }
                                   QTest::keyClick(cible, Qt::Key_Escape);
                               });
        fenetre->DirectoryListBox1->setFocus();
        fenetre->SpeedButton1->click();
        ASSERT_TRUE(pendant.fait());
        EXPECT_EQ(fenetre->Memo2->lignes().size(), c.lignes);
        EXPECT_EQ(fenetre->etat.arret_demande, c.sans_focus);
        EXPECT_FALSE(fenetre->Panel3->isVisible());
    }
}

// Quit half-way, the program's event loop running: the walk stops after
// the entry in hand, the list built so far is sorted, numbered, copied and
// its folder stored, no box waits for the user, and the event loop ends only
// once the run has returned, the window on screen until then. A "Traiter"
// pressed meanwhile starts nothing. Closing the window by its frame is
// quitting.
TEST(PendantUnRun, QuitterFinitLeRunPuisLeProgramme) {
    struct TCas {
        const char* nom;
        std::function<void(TForm1&)> action;
    };
    const TCas cas[] = {
        {"Quitter", [](TForm1& f) { f.SpeedButton4->click(); }},
        {"Quitter puis Traiter",
         [](TForm1& f) {
             f.SpeedButton2->click();
             f.SpeedButton1->click();
         }},
        {"fenêtre fermée", [](TForm1& f) { f.close(); }},
    };
    TArbre arbre;
    cree_fichiers(arbre, "grand", 200, "f", ".mkv", un_mio);
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFenetreSur fenetre(arbre, "grand");
        TRepondeur repondeur;
        bool run_termine = false;
        bool visible_apres_demande = false;
        bool visible_au_retour = false;
        TPendantMarche pendant([&] { return fenetre->etat.nb_fichiers >= 50; },
                               [&] {
                                   c.action(*fenetre.fenetre);
                                   visible_apres_demande = fenetre->isVisible();
                               });
        QTimer::singleShot(0, fenetre.fenetre.get(), [&] {
            fenetre->SpeedButton1->click();
            run_termine = true;
            visible_au_retour = fenetre->isVisible();
        });
        // Should the program not end, this ends the loop with a code of its
        // own.
        QTimer garde;
        garde.setSingleShot(true);
        QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        garde.start(60000);

        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(run_termine);
        ASSERT_TRUE(pendant.fait());
        EXPECT_TRUE(visible_apres_demande);
        EXPECT_TRUE(visible_au_retour);
        const std::vector<std::string> lignes = fenetre->Memo2->lignes();
        ASSERT_EQ(lignes.size(), 50u);
        numerotees_depuis(lignes, 0);
        EXPECT_EQ(lignes_presse_papier(), lignes);
        EXPECT_EQ(lit_fichier(fenetre.programme.hote("~korvex.rep")),
                  arbre.windows("grand") + "\r\n");
        EXPECT_EQ(fenetre->Label13->Caption(), "Terminé");
        EXPECT_TRUE(repondeur.boites().empty());
        EXPECT_FALSE(fenetre->isVisible());
    }
}

} // namespace
