#pragma once
// The French names of languages, by their ISO 639 codes, from Debian's
// iso-codes: the codes and English names of its JSON files (639-2, then
// 639-3 for the codes 639-2 lacks) and the French translations of its
// gettext catalogues, read from the files themselves (no locale needed).
#include <string>
#include <string_view>
#include <unordered_map>

// Where Debian's iso-codes puts its files.
inline constexpr std::string_view dossier_iso_codes_json = "/usr/share/iso-codes/json";
inline constexpr std::string_view dossier_iso_codes_fr = "/usr/share/locale/fr/LC_MESSAGES";

class TNomsLangues {
public:
    // From the contents of the four files (an empty or unreadable one adds
    // nothing): iso_639-2.json, iso_639-3.json, and the French catalogues
    // iso_639-2.mo and iso_639-3.mo.
    TNomsLangues(std::string_view json_639_2, std::string_view json_639_3,
                 std::string_view mo_639_2, std::string_view mo_639_3);

    // The French name of the language of `code`, in lower case as French
    // writes it ("français", "allemand"; only the first letter is lowered,
    // so "ndébélé du Sud" keeps its capital). A code of 2 or 3 letters
    // (alpha_2, the terminological alpha_3 or the bibliographic one), in any
    // case; a tag with a region ("fr-CA", "pt_BR") gives the name of its
    // language. The name is the translation of the first English variant
    // ("Spanish" of "Spanish; Castilian": the catalogue's translation of the
    // whole may name only another variant), else the first variant of the
    // translation of the whole, else the first English variant itself.
    // The codes that name no language (und, zxx, mul, mis) and the unknown
    // ones give the code as it came; the empty code gives the empty text.
    std::string nom(std::string_view code) const;

    bool vide() const { return noms_.empty(); }

private:
    std::unordered_map<std::string, std::string> noms_;
};

// The names from the files of the two folders (dossier_iso_codes_json,
// dossier_iso_codes_fr): codes alone when they are missing.
TNomsLangues charge_noms_langues(const std::string& dossier_json, const std::string& dossier_fr);

// TNomsLangues::nom over the installed iso-codes, read at the first call
// only; safe from any thread.
std::string nom_langue_francais(std::string_view code);
