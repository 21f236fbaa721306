// The text a window shows for bytes that are no UTF-8: the figures are those
// Qt 6's QString::fromUtf8 gives for the same bytes.
#include "platform/texte/texte.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string f = "\xEF\xBF\xBD";

TEST(TexteAffiche, UnUFFFDParOctetQuiNEstPasUtf8) {
    struct TCas {
        std::string octets, affiche;
    };
    const std::vector<TCas> cas = {
        {"trunc\xE2\x82", "trunc" + f + f},
        {"\xE2\x82x", f + f + "x"},
        {"\xE2\x82\t", f + f + "\t"},
        {"\xFF\xFE", f + f},
        {"\xC0\x80", f + f},
        {"\xC1\xBF", f + f},
        {"\xED\xA0\x80", f + f + f},
        {"\xF4\x90\x80\x80", f + f + f + f},
        {"\xF0\x80\x80\x80", f + f + f + f},
        {"\xE0\x80\x80", f + f + f},
        {"\xF0\x9F\x98", f + f + f},
        {"\xF0\x9Fx", f + f + "x"},
        {"\x80\x80", f + f},
        {"\xF5\x80", f + f},
        {"a\xC2", "a" + f},
        // Well-formed sequences stay, U+FFFE, a BOM inside a text and the
        // control characters included.
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBE|\xEF\xBF\xBF"},
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
        {"del\x7Fx\x01\x1F", "del\x7Fx\x01\x1F"},
        {"\xED\x9F\xBF\xF4\x8F\xBF\xBF\xC3\xA9", "\xED\x9F\xBF\xF4\x8F\xBF\xBF\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const TCas& c : cas) {
        EXPECT_EQ(texte_affiche(c.octets), c.affiche) << c.octets;
    }
}

} // namespace

namespace {

TEST(AjouteUtf8, UnPointDeChaqueLongueur) {
    const std::pair<char32_t, std::string> cas[] = {
        {U'a', "a"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {U'é', "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'€', "\xE2\x82\xAC"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [point, octets] : cas) {
        std::string texte = "<";
        ajoute_utf8(texte, point);
        EXPECT_EQ(texte, "<" + octets) << static_cast<unsigned>(point);
    }
}

} // namespace
