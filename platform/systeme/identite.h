#pragma once
// What a folder is on the host, whatever text names it: two texts name the
// same folder when they reach the same device and inode ("D:\x" and
// "C:\media\usb\x", a folder and a link to it).
#include <cstdint>
#include <optional>
#include <string>

// What identifies a folder on the host, to refuse a descent into a link that
// leads back to a folder on the current way down.
struct TIdentite {
    std::uint64_t peripherique = 0;
    std::uint64_t inode = 0;
    bool operator==(const TIdentite&) const = default;
};

// The identity of the folder at the path, links followed; nothing when the
// text names no folder that can be examined.
std::optional<TIdentite> identite_repertoire(const std::string& chemin_windows);
