#pragma once
// The mount table, read by one parser for all who need it: the drives and
// their letters (lecteurs.h), the automount rule and the volumes gone
// (systeme/), the kinds of file system of the readers.
//
// The kernel writes each mount on a line: /proc/self/mountinfo as "36 35
// 98:0 /root /point options... - type source options", /proc/self/mounts
// as "source /point type options 0 0". A path's space, TAB, newline and
// backslash are a backslash and three octal digits there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One mount of the table. The texts are views into the table's text, as it
// writes them: decode_montage gives a path's bytes.
struct TLigneMontage {
    // The line has mountinfo's form: the ids, the device and the root below
    // are its own (a line of /proc/self/mounts has none of them).
    bool mountinfo = false;
    std::uint64_t id = 0;
    std::uint64_t parent = 0;
    std::uint64_t peripherique = 0; // as st_dev encodes it
    std::string_view racine = "/";  // the folder of its file system mounted there
    std::string_view point;
    std::string_view type;
    std::string_view source;
};

// The mount of one line of either form; nothing for a line of neither.
std::optional<TLigneMontage> ligne_montage(std::string_view ligne);
// Every mount of the table's text, in its order (views into `texte`).
std::vector<TLigneMontage> lignes_montages(std::string_view texte);

// The mount table's escapes: space, TAB, newline and backslash of a path are
// a backslash and three octal digits. `encode_montage` writes every blank,
// control byte and backslash so, for the one-line file of the letters.
std::string decode_montage(std::string_view champ);
std::string encode_montage(std::string_view texte);

// The text of this process's table, /proc/self/mountinfo; empty when it
// cannot be read.
std::string table_des_montages();

// The file system type the table gives for the first mount of the device
// `peripherique` (as st_dev encodes it); empty when it has none.
std::string type_du_montage(std::uint64_t peripherique);
