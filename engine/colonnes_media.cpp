/*
 * Turns the media facts of one video into seven text columns joined by TABs. Each column has its
 * own formatter, which returns an empty string when the value is missing or not above zero, and
 * colonnes_media_texte gathers them in a fixed order. Helpers add separators only between
 * non-empty parts and replace TAB, CR and LF so that a column's content never splits the line.
 * Only the bitrate column depends on the locale, through separateur_decimal.
 */
#include "engine/colonnes_media.h"

#include "platform/systeme/noms_langues.h"
#include "platform/texte/locale.h"

#include <algorithm>
#include <string_view>

namespace {

std::string deux_chiffres(std::int64_t valeur) {
    return (valeur < 10 ? "0" : "") + std::to_string(valeur);
}

// Appends `partie` after `separateur`, the separator only between two parts:
// an empty part adds nothing.
void ajoute_separe(std::string& texte, std::string_view separateur, std::string_view partie) {
    if (partie.empty()) {
        return;
    }
    if (!texte.empty()) {
        texte += separateur;
    }
    texte += partie;
}

// Appends the column, a TAB, CR or LF in it as U+FFFD.
void ajoute_colonne(std::string& ligne, std::string_view colonne) {
    for (char c : colonne) {
        if (c == '\t' || c == '\r' || c == '\n') {
            ligne += "\xEF\xBF\xBD";
        } else {
            ligne.push_back(c);
        }
    }
}

// "und", in any case: the language of the track was not determined.
bool indetermine(std::string_view code) {
    if (code.size() != 3) {
        return false;
    }
    std::string minuscules(code);
    for (char& c : minuscules) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return minuscules == "und";
}

} // namespace

std::string duree_texte(std::optional<std::int64_t> duree_ms) {
    if (!duree_ms || *duree_ms < 0) {
        return {};
    }
    // Integer division truncates: 5 527 999 ms gives 5527 s, then 5527 / 3600 = 1 hour, 5527 / 60
    // % 60 = 32 minutes and 5527 % 60 = 7 seconds, so "1:32:07".
    const std::int64_t secondes = *duree_ms / 1000;
    return std::to_string(secondes / 3600) + ":" + deux_chiffres(secondes / 60 % 60) + ":" +
           deux_chiffres(secondes % 60);
}

std::string resolution_texte(std::optional<int> largeur, std::optional<int> hauteur) {
    if (!largeur || !hauteur || *largeur <= 0 || *hauteur <= 0) {
        return {};
    }
    return std::to_string(*largeur) + "x" + std::to_string(*hauteur);
}

std::string canaux_texte(int canaux) {
    switch (canaux) {
    case 1:
        return "1.0";
    case 2:
        return "2.0";
    case 3:
        return "3.0";
    case 4:
        return "4.0";
    case 5:
        return "5.0";
    case 6:
        return "5.1";
    case 7:
        return "6.1";
    case 8:
        return "7.1";
    default:
        // Zero and negative counts fall here and give an empty text.
        return canaux > 0 ? std::to_string(canaux) + " canaux" : std::string();
    }
}

std::string audio_texte(const std::vector<TPisteAudio>& pistes) {
    std::string texte;
    for (const TPisteAudio& piste : pistes) {
        std::string description = piste.codec;
        // A track with no codec but six channels gives "5.1" alone, because ajoute_separe adds no
        // space before the first part.
        ajoute_separe(description, " ", canaux_texte(piste.canaux));
        if (!description.empty()) {
            ajoute_separe(texte, ", ", description);
        }
    }
    return texte;
}

std::string langues_texte(const std::vector<std::string>& codes) {
    std::vector<std::string> noms;
    for (const std::string& code : codes) {
        if (code.empty() || indetermine(code)) {
            continue;
        }
        std::string nom = nom_langue_francais(code);
        // Duplicates are removed after naming, so two codes that nom_langue_francais maps to the
        // same French name show once, at the place of the first.
        if (std::find(noms.begin(), noms.end(), nom) == noms.end()) {
            noms.push_back(std::move(nom));
        }
    }
    std::string texte;
    for (const std::string& nom : noms) {
        ajoute_separe(texte, ", ", nom);
    }
    return texte;
}

std::string debit_texte(std::optional<std::int64_t> bits_seconde) {
    if (!bits_seconde || *bits_seconde <= 0) {
        return {};
    }
    // Divided first, the remainder rounded apart: the largest rate cannot
    // overflow.
    const auto bits = static_cast<std::uint64_t>(*bits_seconde);
    // 8 640 000 bits/s gives 8640 kilobits and takes the megabit branch; 999 500 rounds up to 1000
    // kilobits and goes there too.
    const std::uint64_t kilobits = bits / 1000 + (bits % 1000 >= 500 ? 1 : 0);
    if (kilobits < 1000) {
        return std::to_string(kilobits) + " kb/s";
    }
    // Tenths of a megabit, rounded on the remainder: 8 640 000 gives 86, shown as "8", separator,
    // "6"; 999 500 gives 9 plus 1, so "1,0 Mb/s" under a French locale.
    const std::uint64_t dixiemes = bits / 100000 + (bits % 100000 >= 50000 ? 1 : 0);
    return std::to_string(dixiemes / 10) + separateur_decimal() + std::to_string(dixiemes % 10) +
           " Mb/s";
}

std::string colonnes_media_texte(const TInfosMedia& entree) {
    std::vector<std::string> langues_audio;
    for (const TPisteAudio& piste : entree.pistes_audio) {
        langues_audio.push_back(piste.langue);
    }
    const std::string colonnes[] = {
        duree_texte(entree.duree_ms),
        resolution_texte(entree.largeur, entree.hauteur),
        entree.codec_video,
        audio_texte(entree.pistes_audio),
        langues_texte(langues_audio),
        langues_texte(entree.langues_sous_titres),
        debit_texte(entree.debit_bits_s),
    };
    std::string ligne;
    bool premiere = true;
    for (const std::string& colonne : colonnes) {
        // A TAB goes before every column but the first, even when columns are empty, so the line
        // always holds six TABs and seven fields.
        if (!premiere) {
            ligne.push_back('\t');
        }
        premiere = false;
        ajoute_colonne(ligne, colonne);
    }
    return ligne;
}
