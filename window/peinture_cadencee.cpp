#include "window/peinture_cadencee.h"

#include "window/controles/TLabel.h"

#include <QScreen>

#include <algorithm>

TPeintureCadencee::TPeintureCadencee() {
    minuteur.setSingleShot(true);
    // Never early: two paintings are at least a frame apart.
    minuteur.setTimerType(Qt::PreciseTimer);
    connect(&minuteur, &QTimer::timeout, this, &TPeintureCadencee::peint_tout);
}

TPeintureCadencee::THorloge::duration TPeintureCadencee::image(const TLabel* label) const {
    const QScreen* ecran = label->screen();
    double frequence = ecran != nullptr ? ecran->refreshRate() : 0;
    // A screen that gives no rate is taken as the common one.
    if (!(frequence >= 1))
        frequence = images_par_seconde_maximum;
    frequence = std::min(frequence, images_par_seconde_maximum);
    return std::chrono::duration_cast<THorloge::duration>(
        std::chrono::duration<double>(1 / frequence));
}

void TPeintureCadencee::Caption(TLabel* label, const std::string& texte) {
    label->Caption_sans_peindre(texte);
    if (std::find(en_attente.begin(), en_attente.end(), label) == en_attente.end())
        en_attente.push_back(label);
    if (minuteur.isActive())
        return;
    const THorloge::time_point prochaine = derniere_peinture + image(label);
    const THorloge::time_point maintenant = THorloge::now();
    if (maintenant >= prochaine) {
        peint_tout();
        return;
    }
    minuteur.start(std::chrono::ceil<std::chrono::milliseconds>(prochaine - maintenant));
}

void TPeintureCadencee::peint_tout() {
    minuteur.stop();
    derniere_peinture = THorloge::now();
    // Emptied first: showing a caption runs no handler of ours, but the
    // list must not change under the loop should one ever do.
    std::vector<TLabel*> labels;
    labels.swap(en_attente);
    for (TLabel* label : labels)
        label->peint_legende();
}
