#include "engine/fichier_retenu.h"

#include "engine/UTIL.h"
#include "platform/texte/texte.h"

#include <string_view>
#include <vector>

namespace {

// The extension as a view of the name: every entry of every mask asks for
// it, and most are turned away by it. A colon is a byte of a name here, so
// only a backslash after the last dot empties the extension.
std::string_view vue_extension(std::string_view nom) {
    for (std::size_t i = nom.size(); i-- > 0;) {
        if (nom[i] == '.') {
            return nom.substr(i);
        }
        if (nom[i] == '\\') {
            break;
        }
    }
    return {};
}

// Whether `texte` in capitals (majuscules) is `capitales`.
bool egal_en_majuscules(std::string_view texte, std::string_view capitales) {
    if (texte.size() != capitales.size()) {
        return false;
    }
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != capitales[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string extension_nom(const std::string& nom) {
    return std::string(vue_extension(nom));
}

namespace {

// The fields of a "," list as every reader of a list takes them. A walk asks
// for the list at every entry, so the fields of the last text read are kept:
// the text is still read at each use, and a change of it applies at once.
struct TListeLue {
    std::string texte;
    std::vector<std::string> champs;
    bool lue = false;

    // `forme` turns a trimmed field into what is compared.
    template <typename TForme>
    const std::vector<std::string>& champs_de(const std::string& liste, TForme forme) {
        if (!lue || liste != texte) {
            texte = liste;
            champs.clear();
            const int nombre = UTIL::compte_car(',', liste) + 1;
            for (int i = 1; i <= nombre; ++i) {
                champs.push_back(forme(UTIL::supprime_blancs(UTIL::_extrait(liste, i, ','))));
            }
            lue = true;
        }
        return champs;
    }
};

bool nom_autorise(const std::string& nom, const std::string& liste) {
    thread_local TListeLue autorises;
    for (const std::string& champ :
         autorises.champs_de(liste, [](std::string champ) { return champ; })) {
        if (champ == nom) {
            return true;
        }
    }
    return false;
}

bool extension_exclue(const std::string& extension, const std::string& liste) {
    thread_local TListeLue exclues;
    const auto forme = [](const std::string& champ) { return "." + majuscules(champ); };
    for (const std::string& exclue : exclues.champs_de(liste, forme)) {
        if (exclue == extension) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

bool toute_extension(const std::string& masque) {
    return masque.size() == 2 && masque[0] == '.' && masque[1] == '*';
}

} // namespace

namespace {

// FNV-1a of the text in capitals, two bits of 64 drawn from it.
std::uint64_t bits_de(std::string_view texte) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : texte) {
        h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        h *= 1099511628211ull;
    }
    h ^= h >> 32;
    return (std::uint64_t{1} << (h & 63)) | (std::uint64_t{1} << ((h >> 6) & 63));
}

} // namespace

std::uint64_t empreinte_extension(std::string_view nom) {
    return bits_de(vue_extension(nom));
}

std::uint64_t empreinte_masque(const std::string& masque) {
    return toute_extension(masque) ? 0 : bits_de(masque);
}

bool entree_sans_interet(std::string_view nom, std::uint32_t attributs, const void* masque) {
    const auto& texte = *static_cast<const std::string*>(masque);
    return (attributs & attr_repertoire) == 0 && !toute_extension(texte) &&
           !egal_en_majuscules(vue_extension(nom), texte);
}

TTailleVoulue taille_voulue(const std::vector<std::string>& masques) {
    for (const std::string& masque : masques) {
        if (toute_extension(masque)) {
            return {};
        }
    }
    // Asked by the readers, on their threads, for as long as they read: the
    // masks are its own.
    return [masques](std::string_view nom) {
        const std::string_view extension = vue_extension(nom);
        for (const std::string& masque : masques) {
            if (egal_en_majuscules(extension, masque)) {
                return true;
            }
        }
        return false;
    };
}

bool fichier_retenu(const TEntreeRepertoire& entree, const std::string& masque,
                    TReglages& reglages) {
    const bool repertoire = (entree.attributs & attr_repertoire) != 0;
    const int genre = reglages.que_fic_ou_non();
    if ((genre == 0 && repertoire) || (genre == 2 && !repertoire)) {
        return false;
    }
    if (repertoire && est_point_ou_points(entree.nom)) {
        return false;
    }
    const std::string_view extension = vue_extension(entree.nom);
    if (!toute_extension(masque) && !egal_en_majuscules(extension, masque)) {
        return false;
    }
    if (reglages.fichier_autorise() && nom_autorise(entree.nom, reglages.Edit3())) {
        return true;
    }
    if (!reglages.extension_exclue()) {
        return true;
    }
    return !extension_exclue(majuscules(std::string(extension)), reglages.Edit2());
}
