/*
 * Hides a line edit's selection while it lacks focus by giving the highlight roles the base and
 * text colours of the palette it had when hooked. A filter object, a Qt child of the edit and so
 * deleted with it, sets them at creation and on each focus-in and focus-out.
 */
#include "window/controles/selection_cachee.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

class TSelectionCachee : public QObject {
public:
    explicit TSelectionCachee(QLineEdit* zone)
        : QObject(zone), zone(zone), origine(zone->palette()) {
        montre(zone->hasFocus());
        zone->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == zone && evenement->type() == QEvent::FocusIn)
            montre(true);
        else if (objet == zone && evenement->type() == QEvent::FocusOut)
            montre(false);
        return false;
    }

private:
    // Hidden, the selection takes the colours of the rest of the text.
    void montre(bool visible) {
        // Starts from the current palette, so colours set since creation stay; only the two
        // highlight roles change, taken from the original.
        QPalette couleurs = zone->palette();
        for (auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            couleurs.setColor(
                groupe, QPalette::Highlight,
                origine.color(groupe, visible ? QPalette::Highlight : QPalette::Base));
            couleurs.setColor(
                groupe, QPalette::HighlightedText,
                origine.color(groupe, visible ? QPalette::HighlightedText : QPalette::Text));
        }
        zone->setPalette(couleurs);
    }

    QLineEdit* zone;
    // The colours of the box as it was made.
    QPalette origine;
};

} // namespace

void cache_selection_sans_focus(QLineEdit* zone) {
    new TSelectionCachee(zone);
}
