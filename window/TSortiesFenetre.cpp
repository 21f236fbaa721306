#include "window/TSortiesFenetre.h"

#include "window/boites_message.h"
#include "window/controles/TLabel.h"
#include "window/controles/TListBox.h"
#include "window/controles/TMemo.h"
#include "window/controles/TPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <chrono>
#include <thread>

void TSortiesFenetre::Memo1_ajoute(const std::string& ligne) {
    fenetre.Memo1->ajoute(ligne);
}

std::vector<std::string> TSortiesFenetre::Memo1_lignes() {
    return fenetre.Memo1->lignes();
}

void TSortiesFenetre::Memo1_remplace(const std::vector<std::string>& lignes) {
    fenetre.Memo1->remplace(lignes);
}

void TSortiesFenetre::Memo1_vide() {
    fenetre.Memo1->vide();
}

void TSortiesFenetre::Memo2_vide() {
    fenetre.Memo2->vide();
}

void TSortiesFenetre::Memo2_visible(bool visible) {
    fenetre.Memo2->setVisible(visible);
}

void TSortiesFenetre::Memo2_ajoute(const std::string& ligne) {
    fenetre.Memo2->ajoute(ligne);
}

std::vector<std::string> TSortiesFenetre::Memo2_lignes() {
    return fenetre.Memo2->lignes();
}

void TSortiesFenetre::Memo2_selectionne_tout() {
    fenetre.Memo2->selectionne_tout();
}

std::vector<std::string> TSortiesFenetre::ListBox1_elements() {
    return fenetre.ListBox1->elements();
}

void TSortiesFenetre::ListBox1_ajoute(const std::string& rep) {
    fenetre.ListBox1->ajoute(rep);
}

void TSortiesFenetre::ListBox1_vide() {
    fenetre.ListBox1->vide();
}

void TSortiesFenetre::Label7(const std::string& texte) {
    peinture.Caption(fenetre.Label7, texte);
}

void TSortiesFenetre::Label13(const std::string& texte) {
    peinture.Caption(fenetre.Label13, texte);
}

void TSortiesFenetre::Label13_repeint() {
    peinture.peint_tout();
    fenetre.Label13->repaint();
}

void TSortiesFenetre::Label28(const std::string& texte) {
    peinture.Caption(fenetre.Label28, texte);
}

void TSortiesFenetre::affiche_rep_courant() {
    services.affiche_rep_courant();
}

void TSortiesFenetre::Panel3_cache() {
    fenetre.Panel3->hide();
}

void TSortiesFenetre::Memo3_cache() {
    fenetre.Memo3->hide();
}

void TSortiesFenetre::presse_papier(const std::string& texte, const std::string& html,
                                    const std::string& gnumeric) {
    // The three forms in one offer: Gnumeric takes its own first, Calc the
    // HTML, any other program the plain text.
    auto* donnees = new QMimeData;
    donnees->setText(QString::fromUtf8(texte));
    donnees->setHtml(QString::fromUtf8(html));
    donnees->setData(QStringLiteral("application/x-gnumeric"), QByteArray::fromStdString(gnumeric));
    QApplication::clipboard()->setMimeData(donnees);
}

void TSortiesFenetre::message(const std::string& texte) {
    // The report comes with the captions of the end of the run on show.
    peinture.peint_tout();
    // After Quit the run still ends its steps, but the program ends as soon
    // as the run returns: its report waits for nobody.
    if (services.fin_demandee())
        return;
    affiche_message(&parent, QString::fromUtf8(texte));
}

void TSortiesFenetre::enregistre_dernier_rep(const std::string& rep) {
    services.enregistre_dernier_rep(rep);
}

void TSortiesFenetre::pause(int millisecondes) {
    if (pause_du_run != nullptr) {
        pause_du_run(millisecondes);
        return;
    }
    // The window stays still: no event is processed meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
}

void TSortiesFenetre::traite_evenements() {
    // A move of the browser asked between two entries is nested in the run
    // (the pump's pass says so).
    pompe.traite();
}

void TSortiesFenetre::traite_evenements_pendant_lecture() {
    pompe.traite_pendant_attente();
}
