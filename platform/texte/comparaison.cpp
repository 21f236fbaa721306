#include "platform/texte/comparaison.h"

#include "platform/texte/repli_casse.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The comparison runs in levels, each one deciding only when all earlier ones
// tie:
//   1. the characters without their accents and without letter case (Unicode
//      simple case folding), hyphens
//      and apostrophes passed over: symbols, then invalid bytes, then digits,
//      then Latin letters in alphabetical order, then the other letters;
//   2. the accents, from the first character on (unaccented first);
//   3. where the hyphens and apostrophes stand (none first, then the text
//      whose first one comes later);
//   4. the raw bytes, so that only equal texts compare equal and the order is
//      total (letter case ends up deciding here: "ABC" before "abc").
// Nothing is allocated: both texts are read again for each level.

namespace {

// Primary weights, group by group in sort order. 0 is kept for the characters
// passed over.
constexpr std::uint32_t SYMBOLES_ASCII = 0x000001;   // + rank in ORDRE_SYMBOLES_ASCII
constexpr std::uint32_t AUTRES_SYMBOLES = 0x000100;  // + code point
constexpr std::uint32_t OCTETS_INVALIDES = 0x200000; // + byte
constexpr std::uint32_t CHIFFRES = 0x300000;         // + value
constexpr std::uint32_t LETTRES_LATINES = 0x400000;  // + 0 (a) to 25 (z), 26 (thorn)
constexpr std::uint32_t AUTRES_LETTRES = 0x500000;   // + folded code point

// Accent codes: the code point of the combining mark, so that a precomposed
// "é" and "e" followed by U+0301 weigh the same. Two codes above every mark
// tell apart ligatures ("œ" from "oe") and other forms of a character
// ("ı", fullwidth and superscript forms).
constexpr std::uint16_t LIGATURE = 0xFFFE;
constexpr std::uint16_t VARIANTE = 0xFFFF;
constexpr int MARQUES_RETENUES = 4; // accents kept per character; later ones reach level 4 only

// A byte that does not start a well-formed UTF-8 sequence reads as this bit
// plus the byte.
constexpr char32_t OCTET_INVALIDE = 0x80000000;

// ASCII symbols in the order Windows gives them in its word sort: control
// characters (TAB among them) first, then blanks and punctuation, the
// mathematical signs last.
constexpr char ORDRE_SYMBOLES_ASCII[] = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

constexpr std::array<std::uint8_t, 128> rangs_symboles_ascii() {
    std::array<std::uint8_t, 128> rangs{};
    std::uint8_t rang = 0;
    for (int c = 0; c < 0x20; ++c) {
        rangs[c] = rang++;
    }
    rangs[0x7F] = rang++;
    for (const char* p = ORDRE_SYMBOLES_ASCII; *p != '\0'; ++p) {
        rangs[static_cast<unsigned char>(*p)] = rang++;
    }
    return rangs;
}
constexpr std::array<std::uint8_t, 128> RANGS_SYMBOLES_ASCII = rangs_symboles_ascii();

constexpr char THORN = 'z' + 1; // þ, a letter of its own after z

// U+00C0 to U+017F: base letter (small), second letter of a ligature, accent.
// A base of 0 marks the two symbols of the block (× and ÷).
struct LettreLatine {
    char base;
    char seconde;
    std::uint16_t accent;
};

// clang-format off
constexpr LettreLatine LATIN_1_ET_ETENDU_A[] = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    {'a', 0, 0x300}, {'a', 0, 0x301}, {'a', 0, 0x302}, {'a', 0, 0x303},
    {'a', 0, 0x308}, {'a', 0, 0x30A}, {'a', 'e', LIGATURE}, {'c', 0, 0x327},
    {'e', 0, 0x300}, {'e', 0, 0x301}, {'e', 0, 0x302}, {'e', 0, 0x308},
    {'i', 0, 0x300}, {'i', 0, 0x301}, {'i', 0, 0x302}, {'i', 0, 0x308},
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    {'d', 0, VARIANTE}, {'n', 0, 0x303}, {'o', 0, 0x300}, {'o', 0, 0x301},
    {'o', 0, 0x302}, {'o', 0, 0x303}, {'o', 0, 0x308}, {0, 0, 0},
    {'o', 0, 0x338}, {'u', 0, 0x300}, {'u', 0, 0x301}, {'u', 0, 0x302},
    {'u', 0, 0x308}, {'y', 0, 0x301}, {THORN, 0, 0}, {'s', 's', LIGATURE},
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    {'a', 0, 0x300}, {'a', 0, 0x301}, {'a', 0, 0x302}, {'a', 0, 0x303},
    {'a', 0, 0x308}, {'a', 0, 0x30A}, {'a', 'e', LIGATURE}, {'c', 0, 0x327},
    {'e', 0, 0x300}, {'e', 0, 0x301}, {'e', 0, 0x302}, {'e', 0, 0x308},
    {'i', 0, 0x300}, {'i', 0, 0x301}, {'i', 0, 0x302}, {'i', 0, 0x308},
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    {'d', 0, VARIANTE}, {'n', 0, 0x303}, {'o', 0, 0x300}, {'o', 0, 0x301},
    {'o', 0, 0x302}, {'o', 0, 0x303}, {'o', 0, 0x308}, {0, 0, 0},
    {'o', 0, 0x338}, {'u', 0, 0x300}, {'u', 0, 0x301}, {'u', 0, 0x302},
    {'u', 0, 0x308}, {'y', 0, 0x301}, {THORN, 0, 0}, {'y', 0, 0x308},
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    {'a', 0, 0x304}, {'a', 0, 0x304}, {'a', 0, 0x306}, {'a', 0, 0x306},
    {'a', 0, 0x328}, {'a', 0, 0x328}, {'c', 0, 0x301}, {'c', 0, 0x301},
    {'c', 0, 0x302}, {'c', 0, 0x302}, {'c', 0, 0x307}, {'c', 0, 0x307},
    {'c', 0, 0x30C}, {'c', 0, 0x30C}, {'d', 0, 0x30C}, {'d', 0, 0x30C},
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    {'d', 0, 0x335}, {'d', 0, 0x335}, {'e', 0, 0x304}, {'e', 0, 0x304},
    {'e', 0, 0x306}, {'e', 0, 0x306}, {'e', 0, 0x307}, {'e', 0, 0x307},
    {'e', 0, 0x328}, {'e', 0, 0x328}, {'e', 0, 0x30C}, {'e', 0, 0x30C},
    {'g', 0, 0x302}, {'g', 0, 0x302}, {'g', 0, 0x306}, {'g', 0, 0x306},
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    {'g', 0, 0x307}, {'g', 0, 0x307}, {'g', 0, 0x327}, {'g', 0, 0x327},
    {'h', 0, 0x302}, {'h', 0, 0x302}, {'h', 0, 0x335}, {'h', 0, 0x335},
    {'i', 0, 0x303}, {'i', 0, 0x303}, {'i', 0, 0x304}, {'i', 0, 0x304},
    {'i', 0, 0x306}, {'i', 0, 0x306}, {'i', 0, 0x328}, {'i', 0, 0x328},
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    {'i', 0, 0x307}, {'i', 0, VARIANTE}, {'i', 'j', LIGATURE}, {'i', 'j', LIGATURE},
    {'j', 0, 0x302}, {'j', 0, 0x302}, {'k', 0, 0x327}, {'k', 0, 0x327},
    {'k', 0, VARIANTE}, {'l', 0, 0x301}, {'l', 0, 0x301}, {'l', 0, 0x327},
    {'l', 0, 0x327}, {'l', 0, 0x30C}, {'l', 0, 0x30C}, {'l', 0, 0xB7},
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    {'l', 0, 0xB7}, {'l', 0, 0x337}, {'l', 0, 0x337}, {'n', 0, 0x301},
    {'n', 0, 0x301}, {'n', 0, 0x327}, {'n', 0, 0x327}, {'n', 0, 0x30C},
    {'n', 0, 0x30C}, {'n', 0, 0x2BC}, {'n', 0, VARIANTE}, {'n', 0, VARIANTE},
    {'o', 0, 0x304}, {'o', 0, 0x304}, {'o', 0, 0x306}, {'o', 0, 0x306},
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    {'o', 0, 0x30B}, {'o', 0, 0x30B}, {'o', 'e', LIGATURE}, {'o', 'e', LIGATURE},
    {'r', 0, 0x301}, {'r', 0, 0x301}, {'r', 0, 0x327}, {'r', 0, 0x327},
    {'r', 0, 0x30C}, {'r', 0, 0x30C}, {'s', 0, 0x301}, {'s', 0, 0x301},
    {'s', 0, 0x302}, {'s', 0, 0x302}, {'s', 0, 0x327}, {'s', 0, 0x327},
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    {'s', 0, 0x30C}, {'s', 0, 0x30C}, {'t', 0, 0x327}, {'t', 0, 0x327},
    {'t', 0, 0x30C}, {'t', 0, 0x30C}, {'t', 0, 0x335}, {'t', 0, 0x335},
    {'u', 0, 0x303}, {'u', 0, 0x303}, {'u', 0, 0x304}, {'u', 0, 0x304},
    {'u', 0, 0x306}, {'u', 0, 0x306}, {'u', 0, 0x30A}, {'u', 0, 0x30A},
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    {'u', 0, 0x30B}, {'u', 0, 0x30B}, {'u', 0, 0x328}, {'u', 0, 0x328},
    {'w', 0, 0x302}, {'w', 0, 0x302}, {'y', 0, 0x302}, {'y', 0, 0x302},
    {'y', 0, 0x308}, {'z', 0, 0x301}, {'z', 0, 0x301}, {'z', 0, 0x307},
    {'z', 0, 0x307}, {'z', 0, 0x30C}, {'z', 0, 0x30C}, {'s', 0, VARIANTE},
};
// clang-format on
static_assert(std::size(LATIN_1_ET_ETENDU_A) == 0x180 - 0xC0);

// What a character weighs before the characters around it are seen.
struct Poids {
    enum class Sorte { passe, marque, base };
    Sorte sorte;
    std::uint32_t primaire = 0;
    std::uint32_t primaire_seconde = 0; // second letter of a ligature, else 0
    std::uint16_t accent = 0;
};

constexpr Poids passe() {
    return {Poids::Sorte::passe};
}
constexpr Poids marque() {
    return {Poids::Sorte::marque};
}
constexpr Poids base(std::uint32_t primaire, std::uint16_t accent = 0) {
    return {Poids::Sorte::base, primaire, 0, accent};
}
constexpr std::uint32_t lettre(char c) {
    return LETTRES_LATINES + static_cast<std::uint32_t>(c - 'a');
}
constexpr std::uint32_t chiffre(int valeur) {
    return CHIFFRES + static_cast<std::uint32_t>(valeur);
}
constexpr std::uint32_t symbole(char32_t c) {
    return AUTRES_SYMBOLES + c;
}

constexpr bool entre(char32_t c, char32_t premier, char32_t dernier) {
    return c >= premier && c <= dernier;
}

// Combining marks, all below U+10000 so that an accent code holds in 16 bits.
constexpr bool est_marque(char32_t c) {
    return entre(c, 0x300, 0x36F) || entre(c, 0x1AB0, 0x1AFF) || entre(c, 0x1DC0, 0x1DFF) ||
           entre(c, 0x20D0, 0x20FF) || entre(c, 0xFE20, 0xFE2F);
}

// Blocks of punctuation and symbols beyond Latin-1; whatever is neither in
// them nor a mark counts as a letter.
constexpr bool est_symbole(char32_t c) {
    return entre(c, 0x2B0, 0x2FF) || entre(c, 0x2000, 0x2BFF) || entre(c, 0x2E00, 0x2E7F) ||
           entre(c, 0x3000, 0x303F) || entre(c, 0xD800, 0xF8FF) || entre(c, 0xFE10, 0xFE1F) ||
           entre(c, 0xFE30, 0xFE6F) || entre(c, 0xFF00, 0xFF65) || entre(c, 0xFFF0, 0xFFFF) ||
           entre(c, 0x1F000, 0x1FAFF) || entre(c, 0xE0000, 0xE007F) || c >= 0xF0000;
}

Poids poids_ascii(char32_t c) {
    if (entre(c, '0', '9')) {
        return base(chiffre(static_cast<int>(c - '0')));
    }
    if (entre(c, 'a', 'z')) {
        return base(lettre(static_cast<char>(c)));
    }
    if (entre(c, 'A', 'Z')) {
        return base(lettre(static_cast<char>(c - 'A' + 'a')));
    }
    if (c == '-' || c == '\'') {
        return passe();
    }
    return base(SYMBOLES_ASCII + RANGS_SYMBOLES_ASCII[c]);
}

Poids poids(char32_t c) {
    if ((c & OCTET_INVALIDE) != 0) {
        return base(OCTETS_INVALIDES + (c & 0xFF));
    }
    // Every case form of a character weighs as its folded form ("Ǎ" as "ǎ",
    // "Ά" as "ά", the Kelvin sign as "k"). Combining marks stay marks.
    if (c >= 0x80 && !est_marque(c)) {
        c = repli_casse(c);
    }
    if (c < 0x80) {
        return poids_ascii(c);
    }
    switch (c) {
    case 0xAD:   // soft hyphen
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2019: // typographic apostrophe
    case 0x2BC:  // modifier letter apostrophe
        return passe();
    case 0xAA: // ª
        return base(lettre('a'), VARIANTE);
    case 0xBA: // º
        return base(lettre('o'), VARIANTE);
    case 0xB9:
        return base(chiffre(1), VARIANTE);
    case 0xB2:
        return base(chiffre(2), VARIANTE);
    case 0xB3:
        return base(chiffre(3), VARIANTE);
    case 0x2070:
        return base(chiffre(0), VARIANTE);
    case 0x218: // Ș ș
    case 0x219:
        return base(lettre('s'), 0x326);
    case 0x21A: // Ț ț
    case 0x21B:
        return base(lettre('t'), 0x326);
    default:
        break;
    }
    if (entre(c, 0x2074, 0x2079)) { // superscript digits
        return base(chiffre(static_cast<int>(c - 0x2070)), VARIANTE);
    }
    if (entre(c, 0x2080, 0x2089)) { // subscript digits
        return base(chiffre(static_cast<int>(c - 0x2080)), VARIANTE);
    }
    if (entre(c, 0xFF01, 0xFF5E)) { // fullwidth forms of ASCII
        Poids p = poids_ascii(c - 0xFEE0);
        if (p.sorte == Poids::Sorte::base) {
            p.accent = VARIANTE;
        }
        return p;
    }
    if (c < 0xC0) {
        return base(symbole(c));
    }
    if (c < 0x180) {
        const LettreLatine& l = LATIN_1_ET_ETENDU_A[c - 0xC0];
        if (l.base == 0) {
            return base(symbole(c));
        }
        return {Poids::Sorte::base, lettre(l.base), l.seconde == 0 ? 0 : lettre(l.seconde),
                l.accent};
    }
    if (est_marque(c)) {
        return marque();
    }
    if (est_symbole(c)) {
        return base(symbole(c));
    }
    return base(AUTRES_LETTRES + c);
}

constexpr bool suite(unsigned char o) {
    return o >= 0x80 && o <= 0xBF;
}

// The code point starting at texte[i], i moved past it. Only well-formed
// sequences are read (no overlong form, no surrogate, nothing past U+10FFFF);
// otherwise one byte is taken, as OCTET_INVALIDE plus the byte.
char32_t lire_point(std::string_view texte, std::size_t& i) {
    const auto octet = [&](std::size_t k) -> unsigned char {
        return i + k < texte.size() ? static_cast<unsigned char>(texte[i + k]) : 0;
    };
    const unsigned char o0 = octet(0);
    if (o0 < 0x80) {
        ++i;
        return o0;
    }
    const unsigned char o1 = octet(1);
    if (entre(o0, 0xC2, 0xDF) && suite(o1)) {
        i += 2;
        return (char32_t{o0} & 0x1F) << 6 | (o1 & 0x3F);
    }
    const unsigned char o2 = octet(2);
    const bool second_e = (o0 == 0xE0)   ? entre(o1, 0xA0, 0xBF)
                          : (o0 == 0xED) ? entre(o1, 0x80, 0x9F)
                                         : entre(o0, 0xE1, 0xEF) && suite(o1);
    if (second_e && suite(o2)) {
        i += 3;
        return (char32_t{o0} & 0x0F) << 12 | (char32_t{o1} & 0x3F) << 6 | (o2 & 0x3F);
    }
    const unsigned char o3 = octet(3);
    const bool second_f = (o0 == 0xF0)   ? entre(o1, 0x90, 0xBF)
                          : (o0 == 0xF4) ? entre(o1, 0x80, 0x8F)
                                         : entre(o0, 0xF1, 0xF3) && suite(o1);
    if (second_f && suite(o2) && suite(o3)) {
        i += 4;
        return (char32_t{o0} & 0x07) << 18 | (char32_t{o1} & 0x3F) << 12 |
               (char32_t{o2} & 0x3F) << 6 | (o3 & 0x3F);
    }
    ++i;
    return OCTET_INVALIDE | o0;
}

// One unit of comparison: a character, or one letter of a ligature.
struct Element {
    std::uint32_t primaire = 0;   // 0 for a hyphen or apostrophe, passed over
    std::uint64_t secondaire = 0; // accents, 16 bits each, the first one highest
    char32_t code = 0;            // the hyphen or apostrophe itself
};

// Reads a text element by element, hyphens and apostrophes included.
class Lecteur {
public:
    explicit Lecteur(std::string_view texte) : texte_(texte) {}

    bool suivant(Element& e) {
        if (en_attente_) {
            e = attente_;
            en_attente_ = false;
            return true;
        }
        if (pos_ >= texte_.size()) {
            return false;
        }
        const char32_t c = lire_point(texte_, pos_);
        const Poids p = poids(c);
        if (p.sorte == Poids::Sorte::passe) {
            e = Element{0, 0, c};
            return true;
        }
        if (p.sorte == Poids::Sorte::marque) {
            // Nothing to put the accent on (start of text, after a hyphen):
            // it stands as a symbol.
            e = Element{symbole(c), 0, 0};
        } else {
            e = Element{p.primaire, p.accent, 0};
        }
        Element* porteur = &e;
        if (p.primaire_seconde != 0) {
            attente_ = Element{p.primaire_seconde, p.accent, 0};
            en_attente_ = true;
            porteur = &attente_;
        }
        prendre_marques(porteur->secondaire);
        return true;
    }

    // The next element that is not passed over, and how many such elements
    // came before it.
    bool suivant_pese(Element& e) {
        while (suivant(e)) {
            if (e.primaire != 0) {
                ++peses_;
                return true;
            }
        }
        return false;
    }

    // The next hyphen or apostrophe, and the number of elements before it.
    bool suivant_passe(Element& e, std::size_t& rang) {
        while (suivant(e)) {
            if (e.primaire == 0) {
                rang = peses_;
                return true;
            }
            ++peses_;
        }
        return false;
    }

private:
    // The combining marks right after a character join its accents.
    void prendre_marques(std::uint64_t& secondaire) {
        int nombre = secondaire != 0 ? 1 : 0;
        while (pos_ < texte_.size()) {
            std::size_t apres = pos_;
            const char32_t c = lire_point(texte_, apres);
            if ((c & OCTET_INVALIDE) != 0 || !est_marque(c)) {
                return;
            }
            pos_ = apres;
            if (nombre < MARQUES_RETENUES) {
                secondaire = secondaire << 16 | c;
                ++nombre;
            }
        }
    }

    std::string_view texte_;
    std::size_t pos_ = 0;
    Element attente_{};
    bool en_attente_ = false;
    std::size_t peses_ = 0;
};

template <typename T> int signe(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Levels 1 and 2 in one reading: the first accent difference is kept until
// the base characters are known to tie.
int compare_bases_et_accents(std::string_view a, std::string_view b) {
    Lecteur la(a);
    Lecteur lb(b);
    Element ea;
    Element eb;
    int accents = 0;
    for (;;) {
        const bool reste_a = la.suivant_pese(ea);
        const bool reste_b = lb.suivant_pese(eb);
        if (!reste_a || !reste_b) {
            return reste_a == reste_b ? accents : (reste_a ? 1 : -1);
        }
        if (ea.primaire != eb.primaire) {
            return signe(ea.primaire, eb.primaire);
        }
        if (accents == 0) {
            accents = signe(ea.secondaire, eb.secondaire);
        }
    }
}

// Level 3: the text without hyphen or apostrophe first ("coop" before
// "co-op"); otherwise the first one standing later wins, then the apostrophe
// before the hyphen (by code point).
int compare_tirets(std::string_view a, std::string_view b) {
    Lecteur la(a);
    Lecteur lb(b);
    Element ea;
    Element eb;
    std::size_t rang_a = 0;
    std::size_t rang_b = 0;
    for (;;) {
        const bool reste_a = la.suivant_passe(ea, rang_a);
        const bool reste_b = lb.suivant_passe(eb, rang_b);
        if (!reste_a || !reste_b) {
            return reste_a == reste_b ? 0 : (reste_a ? 1 : -1);
        }
        if (rang_a != rang_b) {
            return rang_a > rang_b ? -1 : 1;
        }
        if (ea.code != eb.code) {
            return signe(ea.code, eb.code);
        }
    }
}

} // namespace

int compare_linguistique(std::string_view a, std::string_view b) {
    if (const int r = compare_bases_et_accents(a, b); r != 0) {
        return r;
    }
    if (const int r = compare_tirets(a, b); r != 0) {
        return r;
    }
    // Byte by byte, as unsigned bytes.
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool egal_sans_casse(std::string_view a, std::string_view b) {
    return compare_bases_et_accents(a, b) == 0 && compare_tirets(a, b) == 0;
}

std::uint64_t empreinte_sans_casse(std::string_view texte) {
    // The base characters alone: two texts equal for the comparison have the
    // same ones, in the same order (their accents and hyphens are equal too,
    // but need not be hashed).
    std::uint64_t h = 14695981039346656037ull;
    Lecteur lecteur(texte);
    Element element;
    while (lecteur.suivant_pese(element)) {
        for (int decalage = 0; decalage < 32; decalage += 8) {
            h ^= (element.primaire >> decalage) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}
