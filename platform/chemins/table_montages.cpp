/*
 * Parses the kernel's mount table text into TLigneMontage records, converts path fields between
 * the table's octal escapes and raw bytes, and finds a device's file system type. lignes_montages
 * cuts the text at newlines and hands each line to ligne_montage, which splits it with champs and
 * accepts either the mountinfo or the mounts form. The records hold views into the text they were
 * parsed from, so that text must outlive them; type_du_montage copies the type out before its
 * table string is gone.
 */
#include "platform/chemins/table_montages.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sys/sysmacros.h>

namespace {

bool est_octal(char c) {
    return c >= '0' && c <= '7';
}

bool est_nombre(std::string_view texte) {
    return !texte.empty() &&
           std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t nombre(std::string_view texte) {
    std::uint64_t valeur = 0;
    // A text that does not parse, or that overflows 64 bits, leaves valeur at 0.
    std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return valeur;
}

// The fields of a line, separated by runs of spaces.
std::vector<std::string_view> champs(std::string_view ligne) {
    std::vector<std::string_view> resultat;
    std::size_t debut = 0;
    while (debut < ligne.size()) {
        // find gives npos when no space follows, and min turns that into the line's end. Runs of
        // spaces give empty pieces, which the test below skips.
        const auto fin = std::min(ligne.find(' ', debut), ligne.size());
        if (fin > debut) {
            resultat.push_back(ligne.substr(debut, fin - debut));
        }
        debut = fin + 1;
    }
    return resultat;
}

} // namespace

std::optional<TLigneMontage> ligne_montage(std::string_view ligne) {
    const std::vector<std::string_view> c = champs(ligne);
    TLigneMontage montage;
    // The mountinfo form needs at least seven fields, two numeric ids and a "major:minor" device.
    // Any other line is tried as the mounts form.
    if (c.size() >= 7 && est_nombre(c[0]) && est_nombre(c[1]) &&
        c[2].find(':') != std::string_view::npos) {
        // The optional fields end at a lone "-", then the type and the source.
        const auto tiret = std::find(c.begin() + 6, c.end(), std::string_view("-"));
        // A line of the mountinfo form with no dash, or with fewer than two fields after it, gives
        // nothing rather than being read as the mounts form.
        if (tiret == c.end() || c.end() - tiret < 3) {
            return std::nullopt;
        }
        const auto deux_points = c[2].find(':');
        montage.mountinfo = true;
        montage.id = nombre(c[0]);
        montage.parent = nombre(c[1]);
        // For "98:0", the major is 98 and the minor is 0, joined by makedev as st_dev holds them.
        montage.peripherique =
            makedev(nombre(c[2].substr(0, deux_points)), nombre(c[2].substr(deux_points + 1)));
        montage.racine = c[3];
        montage.point = c[4];
        montage.type = tiret[1];
        montage.source = tiret[2];
        return montage;
    }
    // An empty or blank line has no fields, so it is skipped here.
    if (c.size() < 3) {
        return std::nullopt;
    }
    montage.source = c[0];
    montage.point = c[1];
    montage.type = c[2];
    return montage;
}

std::vector<TLigneMontage> lignes_montages(std::string_view texte) {
    std::vector<TLigneMontage> montages;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        // A last line with no trailing newline still ends at the text's end.
        const auto fin = std::min(texte.find('\n', debut), texte.size());
        if (std::optional<TLigneMontage> montage =
                ligne_montage(texte.substr(debut, fin - debut))) {
            montages.push_back(*montage);
        }
        debut = fin + 1;
    }
    return montages;
}

std::string decode_montage(std::string_view champ) {
    std::string resultat;
    resultat.reserve(champ.size());
    for (std::size_t i = 0; i < champ.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded. Any other backslash,
        // including one too near the end, is copied unchanged.
        if (champ[i] == '\\' && i + 3 < champ.size() && est_octal(champ[i + 1]) &&
            est_octal(champ[i + 2]) && est_octal(champ[i + 3])) {
            // "\040" gives 0*64 + 4*8 + 0 = 32, a space. The highest value, "\777", is 511, and &
            // 0xFF keeps its low byte.
            const int valeur =
                (champ[i + 1] - '0') * 64 + (champ[i + 2] - '0') * 8 + (champ[i + 3] - '0');
            resultat += static_cast<char>(valeur & 0xFF);
            i += 3;
        } else {
            resultat += champ[i];
        }
    }
    return resultat;
}

std::string encode_montage(std::string_view texte) {
    std::string resultat;
    resultat.reserve(texte.size());
    for (const char c : texte) {
        const auto octet = static_cast<unsigned char>(c);
        // This escapes every byte up to 0x20 (space, TAB, newline and all controls), DEL and the
        // backslash. A backslash (92) becomes "\134".
        if (octet <= ' ' || octet == 0x7F || c == '\\') {
            resultat += '\\';
            resultat += static_cast<char>('0' + (octet >> 6));
            resultat += static_cast<char>('0' + ((octet >> 3) & 7));
            resultat += static_cast<char>('0' + (octet & 7));
        } else {
            resultat += c;
        }
    }
    return resultat;
}

std::string table_des_montages() {
    // A stream that cannot be opened yields no characters, so the result is empty.
    std::ifstream fichier("/proc/self/mountinfo", std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

std::string type_du_montage(std::uint64_t peripherique) {
    const std::string table = table_des_montages();
    for (const TLigneMontage& montage : lignes_montages(table)) {
        // Only mountinfo lines carry a device. The first match in table order wins.
        if (montage.mountinfo && montage.peripherique == peripherique) {
            return std::string(montage.type);
        }
    }
    return std::string();
}
