#include "window/TMemo.h"

#include <QScrollBar>
#include <QStringList>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!ecriture_programme)
            edite_par_utilisateur = true;
    });
}

template <class F> void TMemo::ecrit(F&& changement) {
    if (edite_par_utilisateur) {
        // The program writes on top of what the user made of the lines.
        copie = lignes();
        edite_par_utilisateur = false;
    }
    ecriture_programme = true;
    changement();
    ecriture_programme = false;
}

void TMemo::ajoute(const std::string& ligne) {
    ecrit([&] {
        copie.push_back(ligne);
        appendPlainText(QString::fromUtf8(ligne));
    });
}

void TMemo::remplace(const std::vector<std::string>& lignes) {
    ecrit([&] {
        copie = lignes;
        QStringList textes;
        textes.reserve(static_cast<qsizetype>(lignes.size()));
        for (const std::string& ligne : lignes)
            textes.append(QString::fromUtf8(ligne));
        setPlainText(textes.join(QChar('\n')));
    });
}

void TMemo::vide() {
    remplace({});
}

void TMemo::selectionne_tout() {
    // Selecting moves the cursor to the end, which would scroll the box to
    // the end of the last line.
    selectAll();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

std::vector<std::string> TMemo::lignes() const {
    if (!edite_par_utilisateur)
        return copie;
    std::vector<std::string> resultat;
    QString texte = toPlainText();
    if (texte.isEmpty())
        return resultat;
    for (const QString& ligne : texte.split(QChar('\n')))
        resultat.push_back(ligne.toStdString());
    return resultat;
}
