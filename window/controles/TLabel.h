#pragma once
// A label: shows its caption character for character (an "&" is an "&"),
// never takes the focus, and takes the width of a caption set at run time.
// The caption is kept as the bytes it was given, since a folder name need not
// be valid UTF-8.
#include <QLabel>

#include <string>

class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(const QString& caption, QWidget* parent);

    void Caption(const std::string& texte);
    const std::string& Caption() const { return octets; }
    // The caption takes the text now, but the label goes on showing its
    // former text until `peint_legende`: a caption that a walk changes
    // thousands of times a second is painted at the screen's pace.
    void Caption_sans_peindre(const std::string& texte) { octets = texte; }
    // Shows the caption as it stands; nothing when it shows it already.
    void peint_legende();
    // The width of the caption in the label's font; the height stays.
    void ajuste_largeur();

protected:
    void changeEvent(QEvent* evenement) override;

private:
    std::string octets;
};
