#pragma once
// The captions a walk writes (the progress count every 20 entries, the
// listed count and total at every listed entry, the mask) take every value
// at once, but are painted at most at the screen's pace: each painting is
// sent to the display server, and painting ten thousand counts a walk cost
// more than the walk itself. The last value is always painted: a change that
// comes too soon after the last painting is painted at the next frame.
#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

class TLabel;

class TPeintureCadencee : public QObject {
public:
    using THorloge = std::chrono::steady_clock;
    // Never faster than this, whatever the screen.
    static constexpr double images_par_seconde_maximum = 60;

    TPeintureCadencee();

    // The label's caption becomes `texte` now; the label shows it now when
    // the last painting is a frame old, else at the next frame.
    void Caption(TLabel* label, const std::string& texte);
    // Shows every caption waiting for its frame, now.
    void peint_tout();

private:
    // One frame of the screen that shows the label.
    THorloge::duration image(const TLabel* label) const;

    QTimer minuteur;
    std::vector<TLabel*> en_attente;
    THorloge::time_point derniere_peinture{};
};
