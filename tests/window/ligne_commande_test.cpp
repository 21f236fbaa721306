// `korvex --catalogue`, the program itself run as a user runs it: no display,
// the catalogue on the standard output or in a file, its messages and its
// exit codes, Ctrl+C in the middle of a walk, and the same catalogue as the
// window's clipboard.
#include "../platform/contenu_fichiers.h"
#include "outils_fenetre.h"
#include "programme_lance.h"

#include "engine/reglages_demarrage.h"
#include "montage_lent.h"
#include "window/TReglagesFenetre.h"
#include "window/controles/TDirectoryListBox.h"
#include "window/controles/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

// "C" followed by the columns C and D of an entry of the host folder
// `dossier`: ":\tmp\x\" and "y" for /tmp/x/y.
std::string colonnes_b_a_d(const std::string& dossier) {
    std::string texte = "C\t:" + dossier;
    for (char& c : texte)
        if (c == '/')
            c = '\\';
    const auto barre = texte.rfind('\\');
    return texte.substr(0, barre + 1) + "\t" + texte.substr(barre + 1);
}

// The Windows path text of a host folder: C: and its path with backslashes.
std::string dossier_windows_attendu(const std::string& dossier) {
    std::string texte = "C:" + dossier;
    for (char& c : texte)
        if (c == '/')
            c = '\\';
    return texte;
}

std::string ligne(int n, const std::string& dossier, const std::string& nom,
                  const std::string& extension, const std::string& taille) {
    const std::string k = std::to_string(n);
    return k + "\t" + colonnes_b_a_d(dossier) + "\t" + nom + "\t" + extension + "\t" + taille +
           "\t=LIEN_HYPERTEXTE(B" + k + "&C" + k + "&D" + k + "&\"\\\"&E" + k + "&F" + k + ")\r\n";
}

TEST(LigneCommande, SansAffichageLeCatalogueVaSurLaSortieEtLeMessageSurLErreur) {
    TArbre arbre;
    arbre.dossier("films/serie");
    arbre.fichier("films/grand.mkv", 26214400);
    arbre.fichier("films/serie/episode.avi", 1572864000);
    arbre.fichier("films/petit.mkv", 1024);
    arbre.fichier("films/photo.JPG", 52428800);
    arbre.fichier("films/VTS_01_1.VOB", 20971520);
    // The program in a folder of its own, with a home and a state folder of
    // its own: nothing may appear in any of them.
    TArbre programme;
    std::filesystem::copy_file(KORVEX_PROGRAMME, programme.hote("korvex"));
    std::filesystem::permissions(programme.hote("korvex"), std::filesystem::perms::owner_all);
    TArbre maison;
    const TResultat r =
        lance({"--catalogue", arbre.hote("films")},
              {"HOME=" + maison.hote(), "XDG_STATE_HOME=" + maison.hote("etat"), "LC_ALL=C.UTF-8"},
              programme.hote("korvex"));
    EXPECT_EQ(r.code, 0) << r.erreur;
    const std::string films = arbre.hote("films");
    EXPECT_EQ(r.sortie, ligne(1, films, "grand", ".mkv", "26 Mo") +
                            ligne(2, films, "VTS_01_1", ".VOB", "20 Mo") +
                            ligne(3, films + "/serie", "episode", ".avi", "1.5 Go"));
    EXPECT_EQ(r.erreur, "Les 3 résultats sont écrits sur la sortie standard\n"
                        "1 fichier exclu car il ne dépasse pas 10 Mo, ce qui représente 0 Mo\n");
    std::vector<std::string> presents;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(programme.hote()))
        presents.push_back(entree.path().filename().string());
    EXPECT_EQ(presents, std::vector<std::string>{"korvex"});
    EXPECT_TRUE(std::filesystem::is_empty(maison.hote()));
}

TEST(LigneCommande, LesDossiersSeSuiventSansReinitialisationEtUnDossierAbsentDonne1) {
    TArbre arbre;
    arbre.dossier("un");
    arbre.dossier("deux");
    arbre.fichier("un/b.mkv");
    arbre.fichier("deux/a.mkv");
    arbre.fichier("deux/c.avi");
    const std::string absent = arbre.hote("absent");
    const TResultat r = lance({"--catalogue", "--masques", "*.mkv", "--sans-taille-min",
                               arbre.hote("un"), absent, arbre.hote("deux"), arbre.hote("un")});
    EXPECT_EQ(r.code, 1);
    // One list for every folder, sorted by the line keys: the lines of the
    // first folder before those of the second.
    EXPECT_EQ(r.sortie, ligne(1, arbre.hote("un"), "b", ".mkv", "0 Ko") +
                            ligne(2, arbre.hote("deux"), "a", ".mkv", "0 Ko"));
    EXPECT_EQ(r.erreur, "Le répertoire spécifié n'existe pas : " + absent +
                            "\n"
                            "le répertoire " +
                            arbre.windows("un") +
                            "  a déjà été traité  \n"
                            "Les 2 résultats sont écrits sur la sortie standard\n");
}

TEST(LigneCommande, UneErreurDArgumentDonne2EtLAideEnFrancais0) {
    const TResultat r = lance({"--catalogue", "--sous-repertoires", "quelques", "/"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(r.erreur,
              "korvex : valeur inconnue pour --sous-repertoires : « quelques » (valeurs : aucun, "
              "tous)\nPour l'aide : korvex --catalogue --aide\n");

    const TResultat aide = lance({"--catalogue", "--aide"});
    EXPECT_EQ(aide.code, 0);
    EXPECT_EQ(aide.sortie.rfind("Usage : korvex --catalogue [OPTION...] DOSSIER [DOSSIER...]\n", 0),
              0u);
    EXPECT_EQ(aide.erreur, "");
}

TEST(LigneCommande, SansLimiteUnFichierTientPlusDe1050Entrees) {
    TArbre arbre;
    arbre.dossier("v");
    for (int i = 0; i < 1100; ++i) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "v/f%04d.mkv", i);
        arbre.fichier(nom);
    }
    TArbre sortie;
    const TResultat limitee = lance({"--catalogue", "--sans-taille-min", "--sortie",
                                     sortie.hote("limitee.tsv"), arbre.hote("v")});
    EXPECT_EQ(limitee.code, 0) << limitee.erreur;
    EXPECT_EQ(limitee.sortie, "");
    EXPECT_EQ(limitee.erreur,
              "Les 1050 résultats sont écrits dans " + sortie.hote("limitee.tsv") +
                  "\n"
                  "La limite de 1050 entrées est atteinte : le parcours s'est arrêté là, ce qui "
                  "suivait n'est pas listé (--sans-limite lève la limite)\n");
    const TResultat entiere = lance({"--catalogue", "--sans-taille-min", "--sans-limite",
                                     "--sortie", sortie.hote("entiere.tsv"), arbre.hote("v")});
    EXPECT_EQ(entiere.code, 0) << entiere.erreur;
    EXPECT_EQ(entiere.erreur,
              "Les 1100 résultats sont écrits dans " + sortie.hote("entiere.tsv") + "\n");

    const std::string v = arbre.hote("v");
    const std::string limite = contenu(sortie.hote("limitee.tsv"));
    const std::string tout = contenu(sortie.hote("entiere.tsv"));
    EXPECT_EQ(std::count(limite.begin(), limite.end(), '\n'), 1050);
    EXPECT_EQ(std::count(tout.begin(), tout.end(), '\n'), 1100);
    // The numbering and the sort of the window: the key 1-1000 sorts right
    // after 1-100, so the 1000th file listed is the 101st line.
    EXPECT_EQ(tout.rfind(ligne(1, v, "f0000", ".mkv", "0 Ko"), 0), 0u);
    EXPECT_NE(tout.find(ligne(101, v, "f0999", ".mkv", "0 Ko")), std::string::npos);
    EXPECT_NE(tout.find(ligne(1100, v, "f0998", ".mkv", "0 Ko")), std::string::npos);
    EXPECT_NE(limite.find(ligne(1050, v, "f0998", ".mkv", "0 Ko")), std::string::npos);
    EXPECT_EQ(limite.find("f1050"), std::string::npos);
}

// The workbook written by the command line gives each entry's exact bytes
// in column I, as the window's does: the run records them.
TEST(LigneCommande, LeClasseurDonneLesOctetsExacts) {
    TArbre arbre;
    arbre.dossier("v");
    arbre.fichier("v/sept.mkv", 7);
    arbre.fichier("v/mille.avi", 1023);
    arbre.fichier("v/moyen.mkv", 123456789);
    TArbre sortie;
    const TResultat r = lance({"--catalogue", "--sans-taille-min", "--sortie",
                               sortie.hote("catalogue.ods"), arbre.hote("v")});
    EXPECT_EQ(r.code, 0) << r.erreur;
    std::string contenu;
    FILE* unzip =
        popen(("unzip -p '" + sortie.hote("catalogue.ods") + "' content.xml").c_str(), "r");
    ASSERT_NE(unzip, nullptr);
    char tampon[4096];
    for (std::size_t lus; (lus = std::fread(tampon, 1, sizeof tampon, unzip)) > 0;)
        contenu.append(tampon, lus);
    pclose(unzip);
    // Sorted by name: mille, moyen, sept.
    const std::string octets = "<table:table-cell table:style-name=\"ce2\" "
                               "office:value-type=\"float\" office:value=\"";
    const auto mille = contenu.find(octets + "1023\">");
    const auto moyen = contenu.find(octets + "123456789\">");
    const auto sept = contenu.find(octets + "7\">");
    ASSERT_NE(mille, std::string::npos) << contenu;
    ASSERT_NE(moyen, std::string::npos);
    ASSERT_NE(sept, std::string::npos);
    EXPECT_LT(mille, moyen);
    EXPECT_LT(moyen, sept);
}

// A folder the user may not open: its own message, exit 1, the next folder
// catalogued all the same. Run as "nobody" under the super-user, whom
// permission bits do not stop.
TEST(LigneCommande, UnDossierFermeALUtilisateurDonne1) {
    TArbre arbre;
    arbre.dossier("ferme");
    arbre.dossier("ouvert");
    arbre.fichier("ouvert/a.mkv");
    std::filesystem::permissions(
        arbre.hote(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec);
    std::filesystem::permissions(arbre.hote("ouvert"), std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::others_read |
                                                           std::filesystem::perms::others_exec);
    std::filesystem::permissions(arbre.hote("ferme"), std::filesystem::perms::none);
    std::vector<std::string> arguments = {"--catalogue", "--sans-taille-min", arbre.hote("ferme"),
                                          arbre.hote("ouvert")};
    std::string programme = KORVEX_PROGRAMME;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv is missing (Debian package util-linux)";
        arguments.insert(arguments.begin(),
                         {"--reuid=nobody", "--regid=nogroup", "--clear-groups", KORVEX_PROGRAMME});
        programme = "/usr/bin/setpriv";
    }
    const TResultat r = lance(arguments, {}, programme);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.sortie, ligne(1, arbre.hote("ouvert"), "a", ".mkv", "0 Ko"));
    EXPECT_EQ(r.erreur, "Le répertoire spécifié ne peut pas être lu : " + arbre.hote("ferme") +
                            "\n1 résultat est écrit sur la sortie standard\n");
}

// A volume that fails under the walk: the folder it could not read whole
// named in the message, the rest listed, exit 1.
TEST(LigneCommande, UnDossierQueSonVolumeNeLitPasDonne1) {
    TArbre arbre;
    arbre.dossier("partage/panne");
    arbre.fichier("partage/a.mkv");
    arbre.fichier("partage/panne/b.mkv");
    arbre.fichier("partage/z.mkv");
    TMontageLent montage(arbre.hote("partage"));
    montage.mode("eio /panne/b.mkv");
    const TResultat r = lance({"--catalogue", "--sans-taille-min", montage.point()});
    montage.mode("normal");
    EXPECT_EQ(r.code, 1);
    // The file that could not be examined is still listed, as a file of
    // size 0.
    EXPECT_EQ(r.sortie, ligne(1, montage.point(), "a", ".mkv", "0 Ko") +
                            ligne(2, montage.point(), "z", ".mkv", "0 Ko") +
                            ligne(3, montage.point() + "/panne", "b", ".mkv", "0 Ko"));
    EXPECT_EQ(r.erreur, "Les 3 résultats sont écrits sur la sortie standard\n"
                        "1 dossier n'a pas pu être lu : " +
                            dossier_windows_attendu(montage.point() + "/panne") + "\n");
}

// On a terminal, the standard error shows a line of progress while the walk
// goes on, cleared before the result; elsewhere (the tests above) only the
// messages.
TEST(LigneCommande, UneLigneDeProgressionSurUnTerminalSeulement) {
    TArbre arbre;
    arbre.dossier("v");
    arbre.fichier("v/a.mkv");
    int maitre = -1;
    int esclave = -1;
    ASSERT_EQ(openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
    TArbre sortie;
    const pid_t pid =
        demarre(KORVEX_PROGRAMME, {"--catalogue", "--sans-taille-min", arbre.hote("v")}, {},
                sortie.hote("stdout"), "", esclave);
    close(esclave);
    ASSERT_GT(pid, 0);
    std::string erreur;
    char tampon[512];
    // The terminal ends (EIO) once the program has closed it.
    for (ssize_t n; (n = read(maitre, tampon, sizeof tampon)) > 0;)
        erreur.append(tampon, static_cast<std::size_t>(n));
    close(maitre);
    EXPECT_EQ(attend_fin(pid), 0);
    const std::string debut = "\r\x1B[K" + arbre.windows("v") + " : Traitement en cours...";
    EXPECT_EQ(erreur.rfind(debut, 0), 0u) << erreur;
    // The terminal turns each LF into CR LF.
    const std::string fin = "\r\x1B[K1 résultat est écrit sur la sortie standard\r\n";
    ASSERT_GE(erreur.size(), fin.size());
    EXPECT_EQ(erreur.substr(erreur.size() - fin.size()), fin) << erreur;
    EXPECT_EQ(contenu(sortie.hote("stdout")), ligne(1, arbre.hote("v"), "a", ".mkv", "0 Ko"));
}

TEST(LigneCommande, CtrlCPendantLeParcoursEcritUnFichierEntier) {
    TArbre arbre;
    arbre.dossier("avant");
    arbre.fichier("avant/a.mkv");
    arbre.dossier("partage/lent");
    arbre.fichier("partage/b.mkv");
    arbre.fichier("partage/lent/c.mkv");
    TMontageLent montage(arbre.hote("partage"));
    // Reading the share's folder asks for "lent"'s attributes, which do not
    // come: the walk of the second folder waits there.
    montage.mode("bloque /lent");
    TArbre sortie;
    int tube[2];
    ASSERT_EQ(pipe2(tube, O_CLOEXEC), 0);
    const pid_t pid = demarre(KORVEX_PROGRAMME,
                              {"--catalogue", "--sans-taille-min", "--sortie",
                               sortie.hote("nuit.tsv"), arbre.hote("avant"), montage.point()},
                              {}, sortie.hote("stdout"), "", tube[1]);
    close(tube[1]);
    ASSERT_GT(pid, 0);
    // The second folder waits on the share: the first one is walked whole.
    ASSERT_TRUE(montage.attendre_en_attente(1));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    std::string erreur;
    char tampon[512];
    for (ssize_t n; (n = read(tube[0], tampon, sizeof tampon)) > 0;)
        erreur.append(tampon, static_cast<std::size_t>(n));
    close(tube[0]);
    EXPECT_EQ(attend_fin(pid), 130);
    montage.mode("normal");
    // Stopped as STOP stops: the file holds every line listed, whole, and
    // the end says so.
    EXPECT_EQ(erreur, "1 résultat est écrit dans " + sortie.hote("nuit.tsv") +
                          "\n"
                          "Parcours arrêté par Ctrl+C : le catalogue ne tient que ce qui a été "
                          "listé avant l'arrêt (1 dossier sur 2 pas parcouru jusqu'au bout)\n");
    EXPECT_EQ(contenu(sortie.hote("nuit.tsv")), ligne(1, arbre.hote("avant"), "a", ".mkv", "0 Ko"));
    EXPECT_EQ(contenu(sortie.hote("stdout")), "");
}

// The command line without options starts from the settings the window
// opens with.
TEST(LigneCommande, LesReglagesDeDepartSontCeuxDeLaFenetreQuiSOuvre) {
    TArbre programme;
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    TReglagesFenetre fenetre_lue(*fenetre);
    const TValeursReglages& depart = reglages_demarrage();
    EXPECT_EQ(fenetre_lue.FileEdit(), depart.masques);
    EXPECT_EQ(fenetre_lue.que_fic_ou_non(), depart.que_fic_ou_non);
    EXPECT_EQ(fenetre_lue.sous_rep_recursif(), depart.sous_rep_recursif);
    EXPECT_EQ(fenetre_lue.fichier_autorise(), depart.fichier_autorise);
    EXPECT_EQ(fenetre_lue.Edit3(), depart.fichiers_acceptes);
    EXPECT_EQ(fenetre_lue.extension_exclue(), depart.extension_exclue);
    EXPECT_EQ(fenetre_lue.Edit2(), depart.extensions_exclues);
    EXPECT_EQ(fenetre_lue.taille_limite_inf(), depart.taille_limite_inf);
    EXPECT_EQ(fenetre_lue.Edit1(), depart.taille_limite);
}

// The window and the command line over the same tree and settings: the
// clipboard's text and the standard output, byte for byte.
TEST(LigneCommande, LaSortieEstLeTexteDuPressePapierDeLaFenetre) {
    TArbre arbre;
    arbre.dossier("videos/01");
    arbre.dossier("autres");
    for (const char* nom :
         {"007.mkv", "2019-05-01.mkv", "=1+1.mkv", "  devant.mkv", "a\tb.mkv", "a\\b.mkv",
          "Été à Noël.avi", "01/c\nd.mkv", "01/VRAI.avi", "notes.txt", "film.mp4"})
        arbre.fichier(std::string("videos/") + nom, 3 * 1048576);
    arbre.fichier("videos/petit.mkv", 1048575);
    arbre.fichier("videos/VTS_01_1.VOB", 2 * 1048576);
    arbre.fichier("autres/z.mkv", 5 * 1048576);

    TArbre programme;
    programme.dernier_rep(arbre.windows("videos"));
    std::unique_ptr<TForm1> fenetre = fenetre_dans(programme);
    fenetre->FileEdit->setText("*.mkv; *.avi");
    fenetre->RadioGroup_que_fic_ou_non->fixe_index(1);
    fenetre->Edit1->setText("2");
    fenetre->Edit2->setText("txt,mp4");
    {
        TRepondeur repondeur;
        fenetre->SpeedButton1->click();
        ASSERT_TRUE(fenetre->DirectoryListBox1->fixe_repertoire(arbre.windows("autres")));
        fenetre->SpeedButton1->click();
        ASSERT_EQ(repondeur.boites().size(), 2u);
    }
    const QMimeData* donnees = QApplication::clipboard()->mimeData();
    ASSERT_NE(donnees, nullptr);
    const QByteArray presse_papier = donnees->data(QStringLiteral("text/plain"));

    const TResultat r =
        lance({"--catalogue", "--masques", "*.mkv; *.avi", "--liste", "fichiers-et-repertoires",
               "--taille-min", "2", "--extensions-exclues", "txt,mp4", arbre.hote("videos"),
               arbre.windows("autres")});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_EQ(r.sortie, presse_papier.toStdString());
    // Not two empty texts: ten names pass, a name a spreadsheet would read
    // as a number stays text, and the second folder's entry, of level 1,
    // sorts before the sub-folder's of level 2 of the first.
    EXPECT_EQ(std::count(r.sortie.begin(), r.sortie.end(), '\n'), 10);
    EXPECT_NE(r.sortie.find("\t=\"007\"\t"), std::string::npos);
    EXPECT_NE(r.sortie.find(ligne(8, arbre.hote("autres"), "z", ".mkv", "5 Mo")),
              std::string::npos);
}

// The floor keeps what is more than it: a file of exactly 10 Mo (10,000
// KiB) is left out, and the end says how many and how much, once for every
// folder.
TEST(LigneCommande, LePlancherGardeCeQuiLeDepasseEtLaFinLeDit) {
    TArbre arbre;
    arbre.dossier("un");
    arbre.dossier("deux");
    arbre.fichier("un/juste.mkv", 10240000);
    arbre.fichier("un/plus.mkv", 10240000 + 1024);
    arbre.fichier("deux/petit.mkv", 5120000);
    const TResultat r = lance({"--catalogue", arbre.hote("un"), arbre.hote("deux")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, ligne(1, arbre.hote("un"), "plus", ".mkv", "10 Mo"));
    EXPECT_EQ(r.erreur, "1 résultat est écrit sur la sortie standard\n"
                        "2 fichiers exclus car ils ne dépassent pas 10 Mo, ce qui représente "
                        "15 Mo\n");
}

// What a nightly job finds when last night's catalogue is there: a previous
// file stands for a catalogue that a failed run must not replace.
const std::string bon = "GOOD\n";

std::string laisse_tel_quel(const std::string& cause, const std::string& sortie) {
    return cause + " : « " + sortie + " » est laissé tel qu'il était.\n";
}

// A run that read no folder leaves the catalogue as it was: the share not
// mounted at night empties nothing. A folder that is read, even empty,
// gives a true catalogue, empty, and says what an empty folder may be.
TEST(LigneCommande, UneExecutionQuiNeLitAucunDossierLaisseLeCatalogue) {
    TArbre arbre;
    arbre.dossier("vide");
    TArbre sortie;
    const std::string nuit = sortie.hote("nuit.tsv");
    { std::ofstream(nuit, std::ios::binary) << bon; }
    const std::string absent = arbre.hote("films");
    const TResultat r = lance({"--catalogue", "--sortie", nuit, absent, absent + "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Le répertoire spécifié n'existe pas : " + absent +
                            "\n"
                            "Le répertoire spécifié n'existe pas : " +
                            absent + "2\n" + laisse_tel_quel("Aucun dossier n'a pu être lu", nuit));
    EXPECT_EQ(contenu(nuit), bon);

    const TResultat sur_la_sortie = lance({"--catalogue", absent});
    EXPECT_EQ(sur_la_sortie.code, 1);
    EXPECT_EQ(sur_la_sortie.sortie, "");
    EXPECT_EQ(sur_la_sortie.erreur,
              "Le répertoire spécifié n'existe pas : " + absent +
                  "\n"
                  "Aucun dossier n'a pu être lu : aucun catalogue n'est écrit sur la sortie "
                  "standard.\n");

    const TResultat vide = lance({"--catalogue", "--sortie", nuit, arbre.hote("vide")});
    EXPECT_EQ(vide.code, 0);
    EXPECT_EQ(vide.erreur, "Le dossier " + arbre.hote("vide") +
                               " est vide : s'il est le point de montage d'un partage, ce partage "
                               "n'est pas monté.\n"
                               "Aucun résultat : le catalogue écrit dans " +
                               nuit + " est vide\n");
    EXPECT_EQ(contenu(nuit), "");
}

// Masks that give no mask at all after splitting keep nothing: refused
// before any folder is looked at (the missing folder is never named).
TEST(LigneCommande, DesMasquesQuiNeDonnentAucunMasqueLaissentLeCatalogue) {
    TArbre arbre;
    TArbre sortie;
    const std::string nuit = sortie.hote("nuit.tsv");
    for (const std::string masques : {"", ";;;", " ; ;"}) {
        { std::ofstream(nuit, std::ios::binary) << bon; }
        const TResultat r =
            lance({"--catalogue", "--masques", masques, "--sortie", nuit, arbre.hote("absent")});
        EXPECT_EQ(r.code, 1) << masques;
        EXPECT_EQ(r.erreur, laisse_tel_quel("Aucun masque dans « " + masques + " »", nuit))
            << masques;
        EXPECT_EQ(contenu(nuit), bon) << masques;
    }
}

// Ctrl+C while the first folder hangs on a share: nothing of it is a
// catalogue, the previous one stays; the second folder is never walked.
TEST(LigneCommande, CtrlCAvantLaFinDuPremierDossierLaisseLeCatalogue) {
    TArbre arbre;
    arbre.dossier("partage/lent");
    arbre.fichier("partage/b.mkv");
    arbre.fichier("partage/lent/c.mkv");
    arbre.dossier("apres");
    arbre.fichier("apres/a.mkv");
    TMontageLent montage(arbre.hote("partage"));
    montage.mode("bloque /lent");
    TArbre sortie;
    const std::string nuit = sortie.hote("nuit.tsv");
    { std::ofstream(nuit, std::ios::binary) << bon; }
    const pid_t pid = demarre(KORVEX_PROGRAMME,
                              {"--catalogue", "--sans-taille-min", "--sortie", nuit,
                               montage.point(), arbre.hote("apres")},
                              {}, sortie.hote("stdout"), sortie.hote("stderr"));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(montage.attendre_en_attente(1));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(attend_fin(pid), 130);
    montage.mode("normal");
    EXPECT_EQ(contenu(sortie.hote("stderr")),
              laisse_tel_quel("Arrêté par Ctrl+C avant la fin du premier dossier", nuit));
    EXPECT_EQ(contenu(nuit), bon);
}

// A tmpfs mounted read-only over a folder for the test.
class TLectureSeule {
public:
    explicit TLectureSeule(const std::string& dossier) : dossier_(dossier) {
        monte_ = mount("korvex", dossier.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~TLectureSeule() {
        if (monte_)
            umount2(dossier_.c_str(), MNT_DETACH);
    }
    bool monte() const { return monte_; }

private:
    std::string dossier_;
    bool monte_ = false;
};

// The destination is checked before the walk: a folder that cannot take
// the file is said at once, with the cause a failed write gives, and no
// folder is looked at (the missing one is never named).
TEST(LigneCommande, UnDossierDeSortieQuiNePeutPasRecevoirLeCatalogueEstDitAvantLeParcours) {
    TArbre arbre;
    arbre.fichier("fichier");
    arbre.dossier("pris.tsv");
    arbre.dossier("protege");
    TLectureSeule lecture_seule(arbre.hote("protege"));
    struct TCas {
        std::string sortie;
        const char* cause;
    };
    std::vector<TCas> cas = {
        {arbre.hote("absent/nuit.tsv"), "le dossier n'existe pas"},
        {arbre.hote("fichier/nuit.tsv"), "le chemin ne mène pas à un dossier"},
        {arbre.hote("pris.tsv"), "ce nom est celui d'un dossier ou d'un périphérique"},
    };
    if (lecture_seule.monte())
        cas.push_back({arbre.hote("protege/nuit.xlsx"), "le disque est en lecture seule"});
    for (const TCas& c : cas) {
        const TResultat r = lance({"--catalogue", "--sortie", c.sortie, arbre.hote("films")});
        EXPECT_EQ(r.code, 1) << c.sortie;
        EXPECT_EQ(r.erreur, "Le catalogue ne pourra pas être enregistré dans « " + c.sortie +
                                " » : " + c.cause + ".\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(arbre.hote("pris.tsv")));
}

// The help and the version answer with or without --catalogue, with no
// display; the window without a display says how to run the command line.
TEST(LigneCommande, AideEtVersionSansAffichageEtLaFenetreSansAffichage) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--aide"}, {"--help"}, {"-h"}, {"--catalogue", "--help"}}) {
        const TResultat r = lance(arguments);
        EXPECT_EQ(r.code, 0) << arguments[0];
        EXPECT_EQ(
            r.sortie.rfind("Usage : korvex --catalogue [OPTION...] DOSSIER [DOSSIER...]\n", 0), 0u)
            << arguments[0];
        EXPECT_NE(r.sortie.find("  --taille-min MO              ne garde que les fichiers de plus "
                                "de MO Mo\n"),
                  std::string::npos);
        EXPECT_EQ(r.erreur, "");
    }
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--version"}, {"--catalogue", "--version"}}) {
        const TResultat r = lance(arguments);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.sortie, "korvex 2.4\n");
        EXPECT_EQ(r.erreur, "");
    }
    const std::string sans_affichage =
        "korvex : la fenêtre a besoin d'un affichage (ni DISPLAY ni WAYLAND_DISPLAY) ; sans "
        "affichage, le catalogue se fait en ligne de commande : korvex --catalogue DOSSIER... "
        "(korvex --aide pour l'aide)\n";
    for (const std::vector<std::string>& environnement :
         std::vector<std::vector<std::string>>{{}, {"QT_QPA_PLATFORM=xcb"}, {"DISPLAY="}}) {
        TArbre programme;
        const TResultat r = lance({}, environnement);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.sortie, "");
        EXPECT_EQ(r.erreur, sans_affichage);
    }
}

// Two thousand folders: the check of each against those already processed
// looks at the few that may be the same. Each folder given a second time
// through a link is refused as the same folder, the others all walked.
TEST(LigneCommande, DeuxMilleDossiersLesDoublonsRefuses) {
    TArbre arbre;
    std::vector<std::string> arguments = {"--catalogue", "--masques", "*.mkv", "--sans-taille-min"};
    std::string refus;
    for (int i = 0; i < 1000; ++i) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "v/d%04d", i);
        arbre.dossier(nom);
        arbre.fichier(std::string(nom) + "/notes.txt");
        arguments.push_back(arbre.hote(nom));
    }
    arbre.fichier("v/d0500/film.mkv");
    std::filesystem::create_directory_symlink(arbre.hote("v"), arbre.hote("lien"));
    for (int i = 0; i < 1000; ++i) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "lien/d%04d", i);
        arguments.push_back(arbre.hote(nom));
        refus += "le répertoire " + arbre.windows(nom) + "  a déjà été traité  \n";
    }
    const TResultat r = lance(arguments);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, ligne(1, arbre.hote("v/d0500"), "film", ".mkv", "0 Ko"));
    EXPECT_EQ(r.erreur, refus + "1 résultat est écrit sur la sortie standard\n");
}

} // namespace
