// Whether the window can be shown, from the environment alone.
#include "window/affichage.h"

#include <gtest/gtest.h>

namespace {

// An empty string counts as unset. The platform text is a ";" list, and any entry is enough:
// "xcb;offscreen" passes because of "offscreen". Options after ":" do not change the result, and
// xcb or wayland alone fail when no display is named.
TEST(Affichage, UnAffichageOuUnePlateformeQuiSEnPasse) {
    const struct {
        const char* display;
        const char* wayland;
        const char* plateforme;
        bool disponible;
    } cas[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "xcb", false},
        {nullptr, nullptr, "wayland", false},
        {nullptr, nullptr, "wayland-egl;xcb", false},
        {nullptr, nullptr, "offscreen", true},
        {nullptr, nullptr, "offscreen:configfile=/tmp/ecran.json", true},
        {nullptr, nullptr, "minimal", true},
        {nullptr, nullptr, "vnc:size=800x600", true},
        {nullptr, nullptr, "linuxfb", true},
        {nullptr, nullptr, "xcb;offscreen", true},
        {nullptr, nullptr, ";", false},
    };
    // A null value is printed as "-", so a failure shows which case failed.
    for (const auto& c : cas) {
        EXPECT_EQ(affichage_disponible(c.display, c.wayland, c.plateforme), c.disponible)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.plateforme ? c.plateforme : "-");
    }
}

} // namespace
