#pragma once
// A multi-line text box whose lines the program reads back exactly as it
// wrote them: it keeps a copy of the bytes of every line (names need not be
// valid UTF-8, and a name may even hold a line break), and hands out the
// text on screen only once the user has edited it: its characters as they
// stand, a line that a break inside it splits on screen read back whole.
#include <QPlainTextEdit>

#include <string>
#include <vector>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    void ajoute(const std::string& ligne);
    void remplace(const std::vector<std::string>& lignes);
    void vide();
    // Selects the whole text, and shows its beginning as before.
    void selectionne_tout();
    // The lines as they are now, edits included.
    std::vector<std::string> lignes() const;

private:
    // Runs a change of the program's own, which is no edit by the user.
    template <class F> void ecrit(F&& changement);

    std::vector<std::string> copie;
    bool edite_par_utilisateur = false;
    bool ecriture_programme = false;
};
