#include "platform/texte/nombres_c.h"

TNombresC::TNombresC() {
    // The thread's locale as it is, numbers aside: texts keep their
    // character set and their order.
    const locale_t actuelle = duplocale(uselocale(locale_t(nullptr)));
    if (actuelle == locale_t(nullptr)) {
        return;
    }
    nombres_ = newlocale(LC_NUMERIC_MASK, "C", actuelle);
    if (nombres_ == locale_t(nullptr)) {
        freelocale(actuelle);
        return;
    }
    precedente_ = uselocale(nombres_);
}

TNombresC::~TNombresC() {
    if (pret()) {
        uselocale(precedente_);
        freelocale(nombres_);
    }
}
