#include "platform/systeme/noms_langues.h"

#include "platform/systeme/fichiers_texte.h"
#include "platform/texte/catalogue_mo.h"
#include "platform/texte/entrees_iso.h"
#include "platform/texte/repli_casse.h"
#include "platform/texte/texte.h"

#include <array>
#include <cstddef>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond the largest iso-codes file (iso_639-3.json, under 1 MB).
constexpr std::size_t taille_maximum = 16 * 1024 * 1024;

// Codes of ISO 639 that name no language: shown as they are, which says
// more in a list of languages than "indéterminé" or "langues multiples".
constexpr std::array<std::string_view, 4> codes_sans_langue = {"mis", "mul", "und", "zxx"};

std::string contenu(const std::string& chemin) {
    std::string octets;
    struct stat st {};
    const int fd = ouvre_fichier_regulier(chemin, st);
    if (fd < 0) {
        return octets;
    }
    char tampon[65536];
    for (;;) {
        const ssize_t lus = read(fd, tampon, sizeof tampon);
        if (lus <= 0 || octets.size() + static_cast<std::size_t>(lus) > taille_maximum) {
            break;
        }
        octets.append(tampon, static_cast<std::size_t>(lus));
    }
    close(fd);
    return octets;
}

std::string minuscules_ascii(std::string_view texte) {
    std::string sortie(texte);
    for (char& c : sortie) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return sortie;
}

// A code as the files write it: 2 or 3 ASCII letters.
bool code_iso(std::string_view code) {
    if (code.size() != 2 && code.size() != 3) {
        return false;
    }
    for (char c : code) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

// The text without the spaces around it: ASCII ones, and the no-break
// spaces French puts before a semicolon (U+00A0, U+202F).
std::string_view sans_espaces(std::string_view texte) {
    for (;;) {
        if (texte.starts_with(' ')) {
            texte.remove_prefix(1);
        } else if (texte.starts_with("\xC2\xA0")) {
            texte.remove_prefix(2);
        } else if (texte.starts_with("\xE2\x80\xAF")) {
            texte.remove_prefix(3);
        } else if (texte.ends_with(' ')) {
            texte.remove_suffix(1);
        } else if (texte.ends_with("\xC2\xA0")) {
            texte.remove_suffix(2);
        } else if (texte.ends_with("\xE2\x80\xAF")) {
            texte.remove_suffix(3);
        } else {
            return texte;
        }
    }
}

// The first of the variants separated by semicolons.
std::string_view premiere_variante(std::string_view nom) {
    return sans_espaces(nom.substr(0, nom.find(';')));
}

// The name with its first letter lowered, as French writes the names of
// languages; the rest may hold proper names ("maori des îles Cook").
std::string initiale_minuscule(std::string_view nom) {
    const std::size_t longueur = nom.empty() ? 0 : longueur_utf8(nom, 0);
    if (longueur == 0) {
        return std::string(nom);
    }
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(nom[i]); };
    char32_t point = 0;
    switch (longueur) {
    case 1:
        point = octet(0);
        break;
    case 2:
        point = (octet(0) & 0x1Fu) << 6 | (octet(1) & 0x3Fu);
        break;
    case 3:
        point = (octet(0) & 0x0Fu) << 12 | (octet(1) & 0x3Fu) << 6 | (octet(2) & 0x3Fu);
        break;
    default:
        point = (octet(0) & 0x07u) << 18 | (octet(1) & 0x3Fu) << 12 | (octet(2) & 0x3Fu) << 6 |
                (octet(3) & 0x3Fu);
        break;
    }
    std::string sortie;
    ajoute_utf8(sortie, repli_casse(point));
    sortie.append(nom.substr(longueur));
    return sortie;
}

// The translation of `texte` in the first catalogue that has it.
const std::string* traduction(const TCatalogueMo& premier, const TCatalogueMo& second,
                              const std::string& texte) {
    if (const auto trouvee = premier.find(texte); trouvee != premier.end()) {
        return &trouvee->second;
    }
    if (const auto trouvee = second.find(texte); trouvee != second.end()) {
        return &trouvee->second;
    }
    return nullptr;
}

// The French name of a language of this English name; empty when none can
// be made (a name of nothing but semicolons).
std::string nom_francais(const TCatalogueMo& premier, const TCatalogueMo& second,
                         const std::string& anglais) {
    const std::string variante(premiere_variante(anglais));
    for (const std::string* texte : {&variante, &anglais}) {
        if (const auto* francais = traduction(premier, second, *texte)) {
            const std::string_view nom = premiere_variante(*francais);
            if (!nom.empty()) {
                return initiale_minuscule(nom);
            }
        }
    }
    return initiale_minuscule(variante);
}

TCatalogueMo catalogue(std::string_view octets) {
    auto lu = lit_catalogue_mo(octets);
    return lu ? std::move(*lu) : TCatalogueMo{};
}

} // namespace

TNomsLangues::TNomsLangues(std::string_view json_639_2, std::string_view json_639_3,
                           std::string_view mo_639_2, std::string_view mo_639_3) {
    const TCatalogueMo catalogue_2 = catalogue(mo_639_2);
    const TCatalogueMo catalogue_3 = catalogue(mo_639_3);
    // 639-2 first: it is what video containers write, and its bibliographic
    // codes (fre, ger) are found nowhere else; 639-3 adds the codes it
    // lacks (cmn, yue), never replaces one.
    const auto ajoute = [&](std::string_view json, std::string_view cle,
                            const TCatalogueMo& premier, const TCatalogueMo& second) {
        const auto entrees = lit_entrees_iso(json, cle);
        if (!entrees) {
            return;
        }
        for (const TEntreeIso& entree : *entrees) {
            const auto anglais = entree.find("name");
            if (anglais == entree.end() || anglais->second.empty()) {
                continue;
            }
            std::optional<std::string> nom;
            for (const char* champ : {"alpha_3", "bibliographic", "alpha_2"}) {
                const auto code = entree.find(champ);
                if (code == entree.end() || !code_iso(code->second)) {
                    continue;
                }
                const std::string cle_code = minuscules_ascii(code->second);
                bool sans_langue = false;
                for (std::string_view sans : codes_sans_langue) {
                    sans_langue = sans_langue || cle_code == sans;
                }
                if (sans_langue || noms_.contains(cle_code)) {
                    continue;
                }
                if (!nom) {
                    nom = nom_francais(premier, second, anglais->second);
                }
                if (!nom->empty()) {
                    noms_.emplace(cle_code, *nom);
                }
            }
        }
    };
    ajoute(json_639_2, "639-2", catalogue_2, catalogue_3);
    ajoute(json_639_3, "639-3", catalogue_3, catalogue_2);
}

std::string TNomsLangues::nom(std::string_view code) const {
    if (const auto trouve = noms_.find(minuscules_ascii(code)); trouve != noms_.end()) {
        return trouve->second;
    }
    // A language tag with a region or a script (BCP 47, or the locales'
    // underscore): the language is its first part.
    const std::size_t coupure = code.find_first_of("-_");
    if (coupure != std::string_view::npos) {
        const auto langue = noms_.find(minuscules_ascii(code.substr(0, coupure)));
        if (langue != noms_.end()) {
            return langue->second;
        }
    }
    return std::string(code);
}

TNomsLangues charge_noms_langues(const std::string& dossier_json, const std::string& dossier_fr) {
    return TNomsLangues(
        contenu(dossier_json + "/iso_639-2.json"), contenu(dossier_json + "/iso_639-3.json"),
        contenu(dossier_fr + "/iso_639-2.mo"), contenu(dossier_fr + "/iso_639-3.mo"));
}

std::string nom_langue_francais(std::string_view code) {
    // Built once, by the first caller; the others wait for it (a static of
    // a function is initialised once whatever the threads).
    static const TNomsLangues noms =
        charge_noms_langues(std::string(dossier_iso_codes_json), std::string(dossier_iso_codes_fr));
    return noms.nom(code);
}
