#pragma once
// The walk lets pending events run between directory entries (see
// pompe_evenements.h), so the cost of a pass of the event loop weighs on a
// walk. Qt's own event dispatcher makes that pass about a third cheaper than
// the GLib one, and the program needs nothing that only GLib's loop gives.
#include <cstdlib>

// Before the application object exists; a user's own choice stays.
inline void choisit_boucle_evenements() {
    setenv("QT_NO_GLIB", "1", 0);
}
