/*
 * Helpers shared by the window tests that act during a walk. A zero-interval timer runs an action
 * once its condition holds, and an event filter counts paint events. Other helpers build numbered
 * files and a shown, active window opened on a folder of a tree, and read the clipboard's CR LF
 * lines and TAB columns. TFenetreSur writes ~korvex.rep in a program tree of its own before
 * fenetre_dans builds the window.
 */
#include "pendant_marche.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <sstream>
#include <stdexcept>

TPendantMarche::TPendantMarche(std::function<bool()> condition_, std::function<void()> action_)
    : condition(std::move(condition_)), action(std::move(action_)) {
    minuteur.setInterval(0);
    connect(&minuteur, &QTimer::timeout, this, [this] {
        // After the action has run, later timeouts do nothing; while the condition is false the
        // timer stays armed and tries again at the next pass of the loop.
        if (execute || !condition())
            return;
        // Stopped first: the action may itself pump events, a whole second
        // run included.
        minuteur.stop();
        execute = true;
        action();
    });
    minuteur.start();
}

TCompteurPeinture::TCompteurPeinture(QWidget* controle) {
    controle->installEventFilter(this);
}

bool TCompteurPeinture::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::Paint)
        ++nombre;
    // The base QObject filter lets the event through, so the widget still receives and handles
    // every paint event that is counted here.
    return QObject::eventFilter(objet, evenement);
}

std::string trois_chiffres(int n) {
    std::string texte = std::to_string(n);
    // Pads on the left with zeros up to three characters: 7 gives "7" plus 3-1=2 zeros, "007";
    // 1234 gets none and stays "1234".
    return std::string(texte.size() < 3 ? 3 - texte.size() : 0, '0') + texte;
}

void cree_fichiers(const TArbre& arbre, const std::string& dossier, int nombre,
                   const std::string& prefixe, const std::string& extension, std::uint64_t taille) {
    arbre.dossier(dossier);
    for (int i = 0; i < nombre; ++i) {
        arbre.fichier(dossier + "/" + prefixe + trois_chiffres(i) + extension, taille);
    }
}

TFenetreSur::TFenetreSur(const TArbre& arbre, const std::string& dossier, bool plancher) {
    // The folder is written as Windows path text into the program tree's ~korvex.rep before
    // fenetre_dans builds the window in that tree.
    programme.dernier_rep(arbre.windows(dossier));
    fenetre = fenetre_dans(programme);
    fenetre->CheckBox_taille_limite_inf->setChecked(plancher);
    fenetre->show();
    QApplication::setActiveWindow(fenetre.get());
    // Throws rather than letting the test drive a window that never became active.
    if (!QTest::qWaitForWindowActive(fenetre.get()))
        throw std::runtime_error("the window never became active");
}

std::vector<std::string> lignes_presse_papier() {
    const std::string texte = QApplication::clipboard()->text().toStdString();
    std::vector<std::string> lignes;
    std::size_t debut = 0;
    // Cuts at CR LF pairs only, so a lone LF stays inside its line; for "a\r\nb\r\n" it yields "a"
    // and "b", and since debut then equals the size, no empty last line is added.
    for (std::size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
        lignes.push_back(texte.substr(debut, fin - debut));
    if (debut < texte.size())
        lignes.push_back(texte.substr(debut));
    return lignes;
}

std::string colonne(const std::string& ligne, int i) {
    std::istringstream flux(ligne);
    std::string morceau;
    // Reads fields up to index i; a line with fewer than i+1 fields gives an empty string. For
    // "x\ty" and i=1 the second getline gives "y".
    for (int n = 0; n <= i; ++n)
        if (!std::getline(flux, morceau, '\t'))
            return {};
    return morceau;
}
