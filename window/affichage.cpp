#include "window/affichage.h"

#include <cstdlib>
#include <string_view>

namespace {

bool nomme(const char* variable) {
    return variable != nullptr && *variable != '\0';
}

// Qt's platforms that draw on an X or a Wayland display; every other one
// (offscreen, minimal, vnc, linuxfb, eglfs, vkkhrdisplay...) needs none.
bool plateforme_a_affichage(std::string_view nom) {
    return nom == "xcb" || nom.substr(0, 7) == "wayland";
}

} // namespace

bool affichage_disponible(const char* display, const char* wayland, const char* plateforme) {
    if (nomme(display) || nomme(wayland)) {
        return true;
    }
    if (!nomme(plateforme)) {
        return false;
    }
    // "offscreen:configfile=...", or a list of platforms tried in turn
    // ("wayland;xcb"): any one of them that needs no display will do.
    std::string_view liste = plateforme;
    while (!liste.empty()) {
        const auto fin = liste.find(';');
        std::string_view element = liste.substr(0, fin);
        element = element.substr(0, element.find(':'));
        if (!element.empty() && !plateforme_a_affichage(element)) {
            return true;
        }
        liste = fin == std::string_view::npos ? std::string_view() : liste.substr(fin + 1);
    }
    return false;
}

bool affichage_disponible() {
    return affichage_disponible(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                std::getenv("QT_QPA_PLATFORM"));
}

std::string message_sans_affichage() {
    return "korvex : la fenêtre a besoin d'un affichage (ni DISPLAY ni WAYLAND_DISPLAY) ; sans "
           "affichage, le catalogue se fait en ligne de commande : korvex --catalogue DOSSIER... "
           "(korvex --aide pour l'aide)\n";
}
