/*
 * Reads one named array out of an iso-codes JSON text with a small reader of its own.
 * lit_entrees_iso walks the top object's members, hands the array under the wanted name to
 * lit_tableau, and passes every other value over with passe_valeur. lit_tableau calls lit_element
 * for each element, and lit_element keeps an object's string members. All of these share one
 * TLecteurJson whose position only moves forward, so each call starts where the previous one
 * stopped; the first false ends the whole read with nothing.
 */
#include "platform/texte/entrees_iso.h"

#include "platform/texte/texte.h"

#include <cstdint>

namespace {

// Deepest level passe_valeur accepts: the top object's member values count as level 1, array
// elements as 2, values inside an entry as 3, one more per '{' or '[' below.
constexpr int profondeur_maximum = 32;

// A reader of one JSON text (RFC 8259), from left to right. Each routine
// gives false at the first fault; the position is then of no use.
class TLecteurJson {
public:
    explicit TLecteurJson(std::string_view texte) : texte_(texte) {}

    void blancs() {
        while (i_ < texte_.size() && (texte_[i_] == ' ' || texte_[i_] == '\t' ||
                                      texte_[i_] == '\n' || texte_[i_] == '\r')) {
            ++i_;
        }
    }

    // Passes over `c` after any blanks.
    bool signe(char c) {
        blancs();
        if (i_ < texte_.size() && texte_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    bool voit(char c) {
        blancs();
        return i_ < texte_.size() && texte_[i_] == c;
    }

    bool fin() {
        blancs();
        return i_ == texte_.size();
    }

    // A string, its escapes undone into UTF-8. A lone surrogate becomes
    // U+FFFD: the text stays valid UTF-8.
    bool chaine(std::string& sortie) {
        sortie.clear();
        if (!signe('"')) {
            return false;
        }
        while (i_ < texte_.size()) {
            const char c = texte_[i_++];
            if (c == '"') {
                return true;
            }
            // Raw control bytes must be escaped in JSON and are refused; every other byte, UTF-8
            // included, is copied as it stands.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                sortie.push_back(c);
                continue;
            }
            if (i_ == texte_.size()) {
                return false;
            }
            const char e = texte_[i_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                sortie.push_back(e);
                break;
            case 'b':
                sortie.push_back('\b');
                break;
            case 'f':
                sortie.push_back('\f');
                break;
            case 'n':
                sortie.push_back('\n');
                break;
            case 'r':
                sortie.push_back('\r');
                break;
            case 't':
                sortie.push_back('\t');
                break;
            case 'u':
                if (!echappement_unicode(sortie)) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    // Any value, passed over.
    bool passe_valeur(int profondeur) {
        // Tested before reading, so a value at level 33 fails the read, which bounds the
        // recursion.
        if (profondeur > profondeur_maximum) {
            return false;
        }
        blancs();
        if (i_ == texte_.size()) {
            return false;
        }
        const char c = texte_[i_];
        if (c == '"') {
            std::string ignoree;
            return chaine(ignoree);
        }
        if (c == '{') {
            ++i_;
            if (signe('}')) {
                return true;
            }
            // Each ',' demands another member: a trailing comma makes chaine fail on the '}'.
            do {
                std::string nom;
                if (!chaine(nom) || !signe(':') || !passe_valeur(profondeur + 1)) {
                    return false;
                }
            } while (signe(','));
            return signe('}');
        }
        if (c == '[') {
            ++i_;
            if (signe(']')) {
                return true;
            }
            do {
                if (!passe_valeur(profondeur + 1)) {
                    return false;
                }
            } while (signe(','));
            return signe(']');
        }
        return scalaire();
    }

private:
    // A number, true, false or null: the bytes that may make one, at least
    // one of them. Their exact form does not matter here.
    bool scalaire() {
        const std::size_t debut = i_;
        while (i_ < texte_.size()) {
            const char c = texte_[i_];
            const bool permis = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' ||
                                c == '+' || c == '.' || c == 'E';
            if (!permis) {
                break;
            }
            ++i_;
        }
        return i_ > debut;
    }

    bool quatre_chiffres(std::uint32_t& valeur) {
        // i_ never passes the size, so the subtraction cannot wrap; fewer than four characters
        // left fails.
        if (texte_.size() - i_ < 4) {
            return false;
        }
        valeur = 0;
        for (int n = 0; n < 4; ++n) {
            const char c = texte_[i_++];
            std::uint32_t chiffre = 0;
            if (c >= '0' && c <= '9') {
                chiffre = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                chiffre = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                chiffre = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
            valeur = valeur * 16 + chiffre;
        }
        return true;
    }

    bool echappement_unicode(std::string& sortie) {
        std::uint32_t point = 0;
        if (!quatre_chiffres(point)) {
            return false;
        }
        if (point >= 0xD800 && point < 0xDC00 && texte_.substr(i_, 2) == "\\u") {
            const std::size_t avant = i_;
            i_ += 2;
            std::uint32_t bas = 0;
            if (!quatre_chiffres(bas)) {
                return false;
            }
            if (bas >= 0xDC00 && bas < 0xE000) {
                point = 0x10000 + ((point - 0xD800) << 10) + (bas - 0xDC00);
            } else {
                // Back before the second escape, so the string loop reads it on its own and the
                // high surrogate alone becomes U+FFFD below.
                i_ = avant;
            }
        }
        // Both an unpaired high surrogate and a low surrogate met first end here.
        if (point >= 0xD800 && point < 0xE000) {
            point = 0xFFFD;
        }
        ajoute_utf8(sortie, static_cast<char32_t>(point));
        return true;
    }

    std::string_view texte_;
    std::size_t i_ = 0;
};

// One element of the array: an object's text members into `entree`, or
// any other value passed over (`entree` then stays empty).
bool lit_element(TLecteurJson& lecteur, std::optional<TEntreeIso>& entree) {
    // Cleared first, so a value that is no object leaves nothing for lit_tableau to add.
    entree.reset();
    if (!lecteur.voit('{')) {
        return lecteur.passe_valeur(2);
    }
    // Cannot fail: voit has just seen the '{'.
    lecteur.signe('{');
    entree.emplace();
    if (lecteur.signe('}')) {
        return true;
    }
    do {
        std::string nom;
        if (!lecteur.chaine(nom) || !lecteur.signe(':')) {
            return false;
        }
        if (lecteur.voit('"')) {
            std::string valeur;
            if (!lecteur.chaine(valeur)) {
                return false;
            }
            (*entree)[nom] = std::move(valeur);
        } else {
            // A later member of another kind removes an earlier text member of the same name, so
            // the last member of a name decides here too.
            entree->erase(nom);
            if (!lecteur.passe_valeur(3)) {
                return false;
            }
        }
    } while (lecteur.signe(','));
    return lecteur.signe('}');
}

bool lit_tableau(TLecteurJson& lecteur, std::vector<TEntreeIso>& entrees) {
    if (!lecteur.signe('[')) {
        return false;
    }
    if (lecteur.signe(']')) {
        return true;
    }
    do {
        std::optional<TEntreeIso> entree;
        if (!lit_element(lecteur, entree)) {
            return false;
        }
        // Only a non-object leaves this empty; "{}" still gives an empty entry.
        if (entree) {
            entrees.push_back(std::move(*entree));
        }
    } while (lecteur.signe(','));
    return lecteur.signe(']');
}

} // namespace

std::optional<std::vector<TEntreeIso>> lit_entrees_iso(std::string_view json,
                                                       std::string_view cle) {
    TLecteurJson lecteur(json);
    if (!lecteur.signe('{')) {
        return std::nullopt;
    }
    std::optional<std::vector<TEntreeIso>> trouvees;
    if (!lecteur.signe('}')) {
        do {
            std::string nom;
            if (!lecteur.chaine(nom) || !lecteur.signe(':')) {
                return std::nullopt;
            }
            // A member of that name holding no array is passed over like any other; of two arrays
            // under that name, the later one replaces the earlier.
            if (nom == cle && lecteur.voit('[')) {
                std::vector<TEntreeIso> entrees;
                if (!lit_tableau(lecteur, entrees)) {
                    return std::nullopt;
                }
                trouvees = std::move(entrees);
            } else if (!lecteur.passe_valeur(1)) {
                return std::nullopt;
            }
        } while (lecteur.signe(','));
        if (!lecteur.signe('}')) {
            return std::nullopt;
        }
    }
    // Only blanks may follow the top object; anything else refuses the whole text even after the
    // array was read.
    if (!lecteur.fin()) {
        return std::nullopt;
    }
    // Empty when no member had the name and an array value; an array without objects gives an
    // empty list instead.
    return trouvees;
}
