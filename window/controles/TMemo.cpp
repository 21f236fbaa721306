#include "window/controles/TMemo.h"

#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>

namespace {

// A line break inside a line splits it into several blocks on screen: the
// blocks after the first one carry the break that they stand for, so that
// the line reads back whole. The text box also starts a block at the two
// characters it keeps for frames, U+FDD0 and U+FDD1.
enum TCoupure : int {
    sans_coupure = -1,
    saut_lf = 1,
    retour_cr,
    retour_crlf,
    paragraphe,
    debut_cadre,
    fin_cadre
};
constexpr char16_t car_debut_cadre = 0xFDD0;
constexpr char16_t car_fin_cadre = 0xFDD1;

// The breaks of a line, in order, as the text box splits it into blocks.
std::vector<TCoupure> coupures(const QString& ligne) {
    std::vector<TCoupure> resultat;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (c == u'\r' && i + 1 < ligne.size() && ligne[i + 1] == u'\n') {
            resultat.push_back(retour_crlf);
            ++i;
        } else if (c == u'\r') {
            resultat.push_back(retour_cr);
        } else if (c == u'\n') {
            resultat.push_back(saut_lf);
        } else if (c == QChar::ParagraphSeparator) {
            resultat.push_back(paragraphe);
        } else if (c == car_debut_cadre) {
            resultat.push_back(debut_cadre);
        } else if (c == car_fin_cadre) {
            resultat.push_back(fin_cadre);
        }
    }
    return resultat;
}

QString texte_coupure(int coupure) {
    switch (coupure) {
    case saut_lf:
        return QStringLiteral("\n");
    case retour_cr:
        return QStringLiteral("\r");
    case retour_crlf:
        return QStringLiteral("\r\n");
    case paragraphe:
        return QString(QChar::ParagraphSeparator);
    case debut_cadre:
        return QString(QChar(car_debut_cadre));
    case fin_cadre:
        return QString(QChar(car_fin_cadre));
    default:
        return {};
    }
}

// Marks the blocks from `bloc` on with the breaks of the line they show;
// gives the block after them.
QTextBlock marque(QTextBlock bloc, const QString& ligne) {
    bloc.setUserState(sans_coupure);
    bloc = bloc.next();
    for (TCoupure coupure : coupures(ligne)) {
        bloc.setUserState(coupure);
        bloc = bloc.next();
    }
    return bloc;
}

} // namespace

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
        const QString texte = QString::fromUtf8(ligne);
        appendPlainText(texte);
        QTextBlock bloc = document()->lastBlock();
        for (std::size_t i = coupures(texte).size(); i > 0; --i)
            bloc = bloc.previous();
        marque(bloc, texte);
    });
}

void TMemo::remplace(const std::vector<std::string>& lignes) {
    ecrit([&] {
        copie = lignes;
        QStringList textes;
        textes.reserve(static_cast<qsizetype>(lignes.size()));
        for (const std::string& ligne : lignes)
            textes.append(QString::fromUtf8(ligne));
        // Lines joined by a paragraph separator: a line that ends with a CR
        // would make one break of a CR LF with a joining LF.
        setPlainText(textes.join(QChar::ParagraphSeparator));
        QTextBlock bloc = document()->firstBlock();
        for (const QString& texte : textes)
            bloc = marque(bloc, texte);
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
    // The characters of the blocks as they stand: no conversion of the
    // plain-text export (no-break spaces and line separators stay).
    std::vector<std::string> resultat;
    if (document()->isEmpty())
        return resultat;
    for (QTextBlock bloc = document()->firstBlock(); bloc.isValid(); bloc = bloc.next()) {
        const QString coupure = texte_coupure(bloc.userState());
        if (!coupure.isEmpty() && !resultat.empty())
            resultat.back() += (coupure + bloc.text()).toStdString();
        else
            resultat.push_back(bloc.text().toStdString());
    }
    return resultat;
}
