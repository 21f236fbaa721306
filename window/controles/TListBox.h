#pragma once
// A list box of text items, kept as the bytes they were given.
#include <QListWidget>

#include <string>
#include <vector>

class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent);

    void ajoute(const std::string& element);
    void vide();
    const std::vector<std::string>& elements() const { return copie; }

private:
    std::vector<std::string> copie;
};
