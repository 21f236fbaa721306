#pragma once
// What a folder is on the host, whatever text names it: two texts name the
// same folder when they reach the same device and inode ("D:\x" and
// "C:\media\usb\x", a folder and a link to it).
#include "platform/enumeration.h"

#include <optional>
#include <string>

// The identity of the folder at the path, links followed; nothing when the
// text names no folder that can be examined.
std::optional<TIdentite> identite_repertoire(const std::string& chemin_windows);
