/*
 * Appends text to an XML buffer one step at a time: a byte below 0x80 goes through a switch that
 * escapes markup, writes spaces and TAB, LF and CR as the form asks, and turns other control bytes
 * into U+FFFD; anything longer is copied as a whole UTF-8 sequence or replaced.
 */
#include "engine/texte_xml.h"

#include "platform/texte/texte.h"

#include <algorithm>
#include <cstddef>

void ajoute_texte_xml(std::string& xml, std::string_view texte, const TFormeXml& forme) {
    static constexpr std::string_view remplacement = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (c < 0x80) {
            switch (c) {
            case ' ':
                if (forme.espace.empty()) {
                    xml.push_back(' ');
                } else {
                    xml += forme.espace;
                }
                break;
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            case '"':
                xml += "&quot;";
                break;
            // Without blancs_gardes, TAB, LF and CR become U+FFFD, like every other byte below
            // 0x20.
            case '\t':
                xml += forme.blancs_gardes ? "&#9;" : remplacement;
                break;
            case '\n':
                xml += forme.blancs_gardes ? "&#10;" : remplacement;
                break;
            case '\r':
                xml += forme.blancs_gardes ? "&#13;" : remplacement;
                break;
            default:
                if (c < 0x20) {
                    xml += remplacement;
                } else {
                    xml.push_back(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        const std::size_t longueur = longueur_utf8(texte, i);
        // When longueur is 0 the view still takes one byte, so a stray byte gives one U+FFFD and
        // the loop moves on.
        const std::string_view sequence = texte.substr(i, std::max<std::size_t>(longueur, 1));
        // U+FFFE and U+FFFF are valid UTF-8 but are not XML characters.
        if (longueur == 0 || sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
            xml += remplacement;
        } else {
            xml += sequence;
        }
        i += sequence.size();
    }
}
