#include "platform/texte/catalogue_mo.h"

#include <cstddef>
#include <cstdint>

namespace {

// The layout of a .mo file: a header of 32-bit words (magic number,
// revision, number of strings, offset of the originals' table, offset of the
// translations' table, then the hash table, unused here), and two tables of
// (length, offset) pairs, one per string.
constexpr std::uint32_t magique = 0x950412DE;
constexpr std::size_t taille_entete = 20;

class TLecteurMo {
public:
    explicit TLecteurMo(std::string_view octets) : octets_(octets) {}

    // The word at `position`, in the file's order. The caller checks that
    // it fits.
    std::uint32_t mot(std::size_t position) const {
        const auto* p = reinterpret_cast<const unsigned char*>(octets_.data()) + position;
        if (inverse_) {
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                   std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
        }
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
               std::uint32_t{p[0]};
    }

    // Reads the magic number: false when it is none of the two orders.
    bool ordre() {
        if (octets_.size() < taille_entete) {
            return false;
        }
        inverse_ = false;
        if (mot(0) == magique) {
            return true;
        }
        inverse_ = true;
        return mot(0) == magique;
    }

    // The string of entry `i` of the table at `table`; nothing when the entry
    // or its text lies outside the bytes. Counted in 64 bits: offsets and
    // lengths near 2^32 cannot wrap around.
    std::optional<std::string_view> chaine(std::uint32_t table, std::uint32_t i) const {
        const std::uint64_t entree = std::uint64_t{table} + std::uint64_t{i} * 8;
        if (entree + 8 > octets_.size()) {
            return std::nullopt;
        }
        const std::uint32_t longueur = mot(static_cast<std::size_t>(entree));
        const std::uint32_t debut = mot(static_cast<std::size_t>(entree) + 4);
        if (std::uint64_t{debut} + longueur > octets_.size()) {
            return std::nullopt;
        }
        return octets_.substr(debut, longueur);
    }

private:
    std::string_view octets_;
    bool inverse_ = false;
};

// The text up to its first NUL: the singular of an original with a plural,
// the first form of a plural translation.
std::string_view premiere_forme(std::string_view texte) {
    return texte.substr(0, texte.find('\0'));
}

} // namespace

std::optional<TCatalogueMo> lit_catalogue_mo(std::string_view octets) {
    TLecteurMo lecteur(octets);
    if (!lecteur.ordre()) {
        return std::nullopt;
    }
    const std::uint32_t revision = lecteur.mot(4);
    if (revision >> 16 > 1) {
        return std::nullopt;
    }
    const std::uint32_t nombre = lecteur.mot(8);
    const std::uint32_t originaux = lecteur.mot(12);
    const std::uint32_t traductions = lecteur.mot(16);
    // Both tables must hold all their entries before any is read: a count
    // out of all proportion to the bytes is refused at once.
    const std::uint64_t taille_table = std::uint64_t{nombre} * 8;
    if (std::uint64_t{originaux} + taille_table > octets.size() ||
        std::uint64_t{traductions} + taille_table > octets.size()) {
        return std::nullopt;
    }
    TCatalogueMo catalogue;
    for (std::uint32_t i = 0; i < nombre; ++i) {
        const auto original = lecteur.chaine(originaux, i);
        const auto traduction = lecteur.chaine(traductions, i);
        if (!original || !traduction) {
            return std::nullopt;
        }
        const std::string_view cle = premiere_forme(*original);
        const std::string_view texte = premiere_forme(*traduction);
        if (cle.empty() || texte.empty()) {
            continue;
        }
        catalogue.emplace(std::string(cle), std::string(texte));
    }
    return catalogue;
}
