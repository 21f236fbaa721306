// The browsing controls and their links: folder list, file list and its name
// box, filter selector, drive selector, and the captions they drive.
#include "outils_fenetre.h"

#include "platform/chemins/chemins.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TDriveComboBox.h"
#include "window/controles/TFileListBox.h"
#include "window/controles/TFilterComboBox.h"
#include "window/controles/TLabel.h"
#include "window/controles/TMemo.h"
#include "window/controles/chemins_explorateur.h"
#include "window/textes.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window opened on the folder `depart` of `arbre`, through ~korvex.rep.
struct TFenetreOuverte {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre;
    TFenetreOuverte(const TArbre& arbre, const std::string& depart) {
        programme.dernier_rep(arbre.windows(depart));
        fenetre = fenetre_dans(programme);
    }
    TForm1* operator->() const { return fenetre.get(); }
};

// Counts the change notifications of the folder list.
struct TCompteur {
    int changements = 0;
    explicit TCompteur(TDirectoryListBox* liste) {
        QObject::connect(liste, &TDirectoryListBox::OnChange, [this] { ++changements; });
    }
};

void arbre_exemple(const TArbre& arbre) {
    arbre.dossier("racine/sous");
    arbre.dossier("racine/.cache");
    arbre.dossier("racine/d.mkv");
    arbre.fichier("racine/b.mkv");
    arbre.fichier("racine/A.avi");
    arbre.fichier("racine/c.MKV");
    arbre.fichier("racine/.cache.mkv");
    arbre.fichier("racine/notes");
    arbre.fichier("racine/sous/x.mkv");
}

TEST(ListeFichiers, FichiersVisiblesParMotifEtZoneDeNom) {
    TArbre arbre;
    arbre_exemple(arbre);
    TFenetreOuverte fenetre(arbre, "racine");
    TFileListBox* liste = fenetre->FileListBox1;
    EXPECT_EQ(liste->elements(), (std::vector<std::string>{"A.avi", "b.mkv", "c.MKV", "notes"}));

    liste->fixe_masque("*.mkv;*.avi;*.MKV");
    EXPECT_EQ(liste->elements(),
              (std::vector<std::string>{"A.avi", "b.mkv", "b.mkv", "c.MKV", "c.MKV"}));
    EXPECT_EQ(fenetre->FileEdit->text(), "*.mkv;*.avi;*.MKV");
    EXPECT_EQ(fenetre->FileEdit->selectedText(), fenetre->FileEdit->text());
    // Label2 changes only when affiche_rep_courant runs.
    EXPECT_EQ(fenetre->Label2->Caption(), "4 fichiers dans rep. courant");
    fenetre->affiche_rep_courant();
    EXPECT_EQ(fenetre->Label2->Caption(), "5 fichiers dans rep. courant");

    // The user selects a file: its name goes to the name box, all selected.
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.fenetre.get()));
    QRect ligne;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ligne = liste->visualRect(liste->model()->index(3, 0));
        return ligne.isValid();
    }));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne.center());
    EXPECT_EQ(fenetre->FileEdit->text(), "c.MKV");
    EXPECT_EQ(fenetre->FileEdit->selectedText(), "c.MKV");
    EXPECT_EQ(liste->FileName(), arbre.windows("racine/c.MKV"));
    // A new reading writes the mask again.
    liste->fixe_masque("*.avi");
    EXPECT_EQ(fenetre->FileEdit->text(), "*.avi");
    EXPECT_EQ(liste->FileName(), "");
}

TEST(ListeRepertoires, CheminPuisSousDossiersEtOrdreDesNotifications) {
    TArbre arbre;
    arbre_exemple(arbre);
    arbre.dossier("racine/autre");
    TFenetreOuverte fenetre(arbre, "racine");
    TDirectoryListBox* liste = fenetre->DirectoryListBox1;

    std::vector<std::string> attendu;
    std::string chemin = "C:\\";
    attendu.push_back(chemin);
    for (const std::string& nom : decoupe_chemin(arbre.windows("racine")).dossiers) {
        chemin = chemin.back() == '\\' ? chemin + nom : chemin + "\\" + nom;
        attendu.push_back(chemin);
    }
    for (const char* nom : {"autre", "d.mkv", "sous"}) // no hidden folder
        attendu.push_back(arbre.windows(std::string("racine/") + nom));
    EXPECT_EQ(liste->chemins_lignes(), attendu);
    EXPECT_EQ(liste->currentIndex().row(), static_cast<int>(attendu.size()) - 4);

    // By the time the change is reported, the list, the file list and the
    // drive selector are all on the new folder.
    std::vector<std::string> vu;
    QObject::connect(liste, &TDirectoryListBox::OnChange, [&] {
        vu.push_back(liste->Directory());
        vu.push_back(fenetre->FileListBox1->Directory());
        vu.push_back(liste->chemins_lignes().back());
        vu.push_back(std::string(1, fenetre->DriveComboBox1->Drive()));
    });
    TCompteur compteur(liste);
    EXPECT_TRUE(liste->fixe_repertoire(arbre.windows("racine/sous")));
    const std::string sous = arbre.windows("racine/sous");
    EXPECT_EQ(vu, (std::vector<std::string>{sous, sous, sous, "C"}));
    EXPECT_EQ(fenetre->FileListBox1->elements(), std::vector<std::string>{"x.mkv"});
    EXPECT_EQ(fenetre->Label9->Caption(), sous);
    EXPECT_EQ(rep_courant_lecteur('c'), sous);

    // Nothing for the same folder, the empty text, or a folder that is not.
    EXPECT_TRUE(liste->fixe_repertoire(sous));
    EXPECT_TRUE(liste->fixe_repertoire(""));
    EXPECT_FALSE(liste->fixe_repertoire(arbre.windows("racine/absent")));
    EXPECT_EQ(compteur.changements, 1);
    EXPECT_EQ(liste->Directory(), sous);
    // The drive shown already: nothing either.
    fenetre->DriveComboBox1->fixe_lecteur('c');
    EXPECT_EQ(compteur.changements, 1);
    EXPECT_EQ(static_cast<std::size_t>(fenetre->DriveComboBox1->count()), liste_lecteurs().size());

    // A double-click opens a folder of the path; Label1 waits for a mouse
    // move over the list.
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.fenetre.get()));
    const int ligne_racine = static_cast<int>(attendu.size()) - 4;
    QRect ligne;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ligne = liste->visualRect(liste->model()->index(ligne_racine, 0));
        return ligne.isValid();
    }));
    // Through the window, as the system delivers a double-click.
    const QPoint point = liste->viewport()->mapTo(fenetre.fenetre.get(), ligne.center());
    QTest::mouseDClick(fenetre->windowHandle(), Qt::LeftButton, {}, point);
    EXPECT_EQ(liste->Directory(), arbre.windows("racine"));
    EXPECT_EQ(fenetre->Label9->Caption(), arbre.windows("racine"));
    // The pointer reaching the list refreshed Label1 while on "sous"; the
    // change of folder itself leaves it.
    EXPECT_EQ(fenetre->Label1->Caption(), sous);
    QTest::mouseMove(fenetre->windowHandle(), point + QPoint(0, 3));
    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine"));
    EXPECT_EQ(fenetre->Label2->Caption(), "4 fichiers dans rep. courant");
}

TEST(SelecteurFiltres, TexteDuFiltreEtChoixUtilisateur) {
    using E = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(entrees_filtre("Tous|*.*"), (E{{"Tous", "*.*"}}));
    EXPECT_EQ(entrees_filtre("a|*.a|b"), (E{{"a", "*.a"}, {"b", ""}}));
    EXPECT_EQ(entrees_filtre(""), E{});
    EXPECT_EQ(entrees_filtre(filtre_demarrage),
              (E{{"Tous les fichiers (*.*)", "*.*"},
                 {"vidéo mkv", "*.mkv"},
                 {"vidéo avi", "*.avi"},
                 {"vidéo avi+mkx+vob+etc,,,", "*.mkv;*.avi;*.vob;*.mp4;*.flv;*.ts;*.asf;*.wmv;"
                                              "*.mov;*.mpg;*.rmvb;*.webm;*.nrg"}}));

    TArbre arbre;
    arbre_exemple(arbre);
    TFenetreOuverte fenetre(arbre, "racine");
    TFilterComboBox* filtres = fenetre->FilterComboBox1;
    std::vector<std::string> masques_vus;
    QObject::connect(filtres, &TFilterComboBox::OnChange,
                     [&] { masques_vus.push_back(fenetre->FileListBox1->Mask()); });

    // The user picks "vidéo mkv": the mask is set, then the change comes.
    filtres->setFocus();
    QTest::keyClick(filtres, Qt::Key_Down);
    EXPECT_EQ(masques_vus, std::vector<std::string>{"*.mkv"});
    EXPECT_EQ(fenetre->FileEdit->text(), "*.mkv");
    EXPECT_EQ(fenetre->Label2->Caption(), "2 fichiers dans rep. courant");
    EXPECT_EQ(fenetre->Label1->Caption(), arbre.windows("racine"));
    EXPECT_EQ(fenetre->Label7->Caption(), "masque");

    // Set by the program: no report.
    filtres->fixe_index(2);
    EXPECT_EQ(masques_vus.size(), 1u);
    // A new list selects its first entry and reports it.
    filtres->fixe_filtre("tout|*|avi|*.avi");
    EXPECT_EQ(filtres->currentIndex(), 0);
    EXPECT_EQ(masques_vus, (std::vector<std::string>{"*.mkv", "*"}));
}

// The apply-path operation, each case from a window opened on "racine"
// with the mask "*.*".
TEST(ListeFichiers, AppliqueChemin) {
    TArbre arbre;
    arbre_exemple(arbre);
    const std::string racine = arbre.windows("racine");
    const std::string sous = arbre.windows("racine/sous");
    struct TCas {
        std::string texte;
        bool reussit;
        std::string dossier;
        std::string masque;
        std::string zone; // FileEdit afterwards
        int changements;
    };
    const TCas cas[] = {
        {"", true, racine, "*.*", "*.*", 0},
        {"*.avi", true, racine, "*.avi", "*.avi", 1}, // read again in place
        {"sous\\*.mkv", true, sous, "*.mkv", "*.mkv", 1},
        {"sous/*.mkv", true, sous, "*.mkv", "*.mkv", 1},
        {racine + "/sous/", true, sous, "*.*", "*.*", 1},
        {sous + "\\?.MKV", true, sous, "?.MKV", "?.MKV", 1},
        {racine + "\\", true, racine, "*.*", "*.*", 1},
        {"..\\racine\\sous\\*.*", true, sous, "*.*", "*.*", 1},
        {"sous", true, sous, "*.*", "*.*", 2},      // read again in place, then opened
        {"notes", true, racine, "*.*", "notes", 1}, // a file is selected
        {"A.avi", true, racine, "*.*", "A.avi", 1},
        {".cache.mkv", true, racine, ".cache.mkv", ".cache.mkv", 1}, // hidden: not shown
        {"absent", false, racine, "*.*", "*.*", 1},                  // after reading again in place
        {"C:\\absent-korvex\\*.mkv", false, racine, "*.*", "*.*", 0},
        {"absent\\*.mkv", false, racine, "*.*", "*.*", 0},
        {"film:1.mkv", false, racine, "*.*", "*.*", 1}, // a name, not a drive
        {";;;", false, racine, "*.*", "*.*", 1},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE("'" + c.texte + "'");
        TFenetreOuverte fenetre(arbre, "racine");
        TCompteur compteur(fenetre->DirectoryListBox1);
        std::string erreur;
        EXPECT_EQ(fenetre->FileListBox1->applique_chemin(c.texte, erreur), c.reussit);
        EXPECT_EQ(erreur.empty(), c.reussit);
        EXPECT_EQ(fenetre->DirectoryListBox1->Directory(), c.dossier);
        EXPECT_EQ(fenetre->FileListBox1->Directory(), c.dossier);
        EXPECT_EQ(fenetre->FileListBox1->Mask(), c.masque);
        EXPECT_EQ(fenetre->FileEdit->text().toStdString(), c.zone);
        EXPECT_EQ(compteur.changements, c.changements);
    }

    // The full path of the selected file changes nothing.
    TFenetreOuverte fenetre(arbre, "racine");
    fenetre->FileListBox1->selectionne(1);
    TCompteur compteur(fenetre->DirectoryListBox1);
    std::string erreur;
    EXPECT_TRUE(fenetre->FileListBox1->applique_chemin(racine + "\\b.mkv", erreur));
    EXPECT_EQ(compteur.changements, 0);
    EXPECT_EQ(fenetre->FileEdit->text(), "b.mkv");
}

} // namespace
