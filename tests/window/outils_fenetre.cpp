/*
 * Test fixtures: TArbre makes a fresh folder tree under the temp directory, which is removed with
 * its contents when the TArbre is destroyed, and turns relative names into host or Windows-style
 * paths. fenetre_dans opens the window on a tree's korvex path. TRepondeur records each message
 * box that comes up and dismisses it.
 */
#include "outils_fenetre.h"

#include "platform/chemins/chemins.h"

#include <QApplication>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TArbre::TArbre() {
    // mkdtemp fills in the Xs in place, so modele becomes the new root.
    std::string modele = (std::filesystem::temp_directory_path() / "korvex-XXXXXX").string();
    if (mkdtemp(modele.data()) == nullptr)
        throw std::runtime_error("mkdtemp");
    racine = modele;
}

TArbre::~TArbre() {
    std::error_code erreur;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(racine, erreur);
}

std::string TArbre::hote(const std::string& nom) const {
    return nom.empty() ? racine : racine + "/" + nom;
}

std::string TArbre::windows(const std::string& nom) const {
    return chemin_windows(hote(nom));
}

void TArbre::dossier(const std::string& nom) const {
    std::filesystem::create_directories(hote(nom));
}

void TArbre::fichier(const std::string& nom, std::uint64_t taille) const {
    { std::ofstream(hote(nom), std::ios::binary); }
    std::filesystem::resize_file(hote(nom), taille);
}

void TArbre::dernier_rep(const std::string& contenu) const {
    std::ofstream(hote("~korvex.rep"), std::ios::binary) << contenu << "\r\n";
}

std::unique_ptr<TForm1> fenetre_dans(const TArbre& programme) {
    return std::make_unique<TForm1>(programme.windows("korvex"));
}

TRepondeur::TRepondeur() {
    minuteur.setInterval(5);
    connect(&minuteur, &QTimer::timeout, this, &TRepondeur::regarde);
    minuteur.start();
}

void TRepondeur::regarde() {
    // Runs every 5 ms: only a visible modal QMessageBox counts, and clicking Ok lets the code that
    // opened it go on.
    auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (boite == nullptr || !boite->isVisible())
        return;
    vues.push_back(
        {boite->icon(), boite->text().toStdString(), static_cast<int>(boite->buttons().size())});
    boite->button(QMessageBox::Ok)->click();
}

std::vector<std::string> TRepondeur::textes() const {
    std::vector<std::string> resultat;
    for (const TBoite& boite : vues)
        resultat.push_back(boite.texte);
    return resultat;
}
