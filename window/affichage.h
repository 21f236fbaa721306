#pragma once
// Whether the window can be shown: Qt aborts when its platform finds no
// display, so the program asks before any Qt object exists.
#include <string>

// With the values of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null when
// unset): an X or Wayland display is named, or QT_QPA_PLATFORM names a
// platform that needs neither (offscreen, minimal, vnc, linuxfb, eglfs...).
bool affichage_disponible(const char* display, const char* wayland, const char* plateforme);
// The same, from this process's environment.
bool affichage_disponible();

// The one line said when there is none.
std::string message_sans_affichage();
