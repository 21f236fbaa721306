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
