#include "engine/relecture_xlsx.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <climits>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace {

// The parts libxlsxwriter writes in every workbook of one sheet.
constexpr std::string_view parties_de_tout_classeur[] = {
    "[Content_Types].xml", "_rels/.rels",         "docProps/app.xml",
    "docProps/core.xml",   "xl/workbook.xml",     "xl/_rels/workbook.xml.rels",
    "xl/styles.xml",       "xl/theme/theme1.xml", "xl/worksheets/sheet1.xml"};

constexpr std::string_view types = "[Content_Types].xml";
constexpr std::string_view feuille = "xl/worksheets/sheet1.xml";
constexpr std::string_view liens_feuille = "xl/worksheets/_rels/sheet1.xml.rels";

struct TFermeArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TFermeMembre {
    void operator()(zip_file_t* membre) const { zip_fclose(membre); }
};
struct TFermeLecteur {
    void operator()(xmlTextReader* lecteur) const { xmlFreeTextReader(lecteur); }
};

// The whole part, or false: libzip checks the CRC when the last byte is
// read.
bool lit_membre(zip_t* archive, zip_uint64_t index, std::string& octets) {
    zip_stat_t etat;
    zip_stat_init(&etat);
    if (zip_stat_index(archive, index, 0, &etat) != 0 || (etat.valid & ZIP_STAT_SIZE) == 0) {
        return false;
    }
    const std::unique_ptr<zip_file_t, TFermeMembre> membre(zip_fopen_index(archive, index, 0));
    if (!membre) {
        return false;
    }
    octets.resize(etat.size);
    zip_uint64_t lus = 0;
    while (lus < etat.size) {
        const zip_int64_t n = zip_fread(membre.get(), octets.data() + lus, etat.size - lus);
        if (n <= 0) {
            return false;
        }
        lus += static_cast<zip_uint64_t>(n);
    }
    // Past the end: nothing more, and the CRC's verdict.
    char reste;
    return zip_fread(membre.get(), &reste, 1) == 0;
}

// What the XML parts say about other parts.
struct TRenvois {
    std::set<std::string> parties_nommees; // by [Content_Types].xml
    bool feuille_a_des_liens = false;
};

// Whether the part is well formed XML, noting what it names.
bool xml_bien_forme(std::string_view nom, const std::string& octets, TRenvois& renvois) {
    static std::once_flag initialise;
    std::call_once(initialise, [] { xmlInitParser(); });
    if (octets.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    const std::unique_ptr<xmlTextReader, TFermeLecteur> lecteur(xmlReaderForMemory(
        octets.data(), static_cast<int>(octets.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!lecteur) {
        return false;
    }
    int resultat;
    while ((resultat = xmlTextReaderRead(lecteur.get())) == 1) {
        if (xmlTextReaderNodeType(lecteur.get()) != XML_READER_TYPE_ELEMENT) {
            continue;
        }
        const std::string_view element =
            reinterpret_cast<const char*>(xmlTextReaderConstLocalName(lecteur.get()));
        if (nom == types && element == "Override") {
            xmlChar* partie = xmlTextReaderGetAttribute(
                lecteur.get(), reinterpret_cast<const xmlChar*>("PartName"));
            if (partie != nullptr) {
                const std::string_view texte = reinterpret_cast<const char*>(partie);
                renvois.parties_nommees.emplace(texte.substr(texte.starts_with('/') ? 1 : 0));
                xmlFree(partie);
            }
        } else if (nom == feuille && element == "hyperlink") {
            renvois.feuille_a_des_liens = true;
        }
    }
    return resultat == 0;
}

bool xml(std::string_view nom) {
    return nom.ends_with(".xml") || nom.ends_with(".rels");
}

} // namespace

bool classeur_xlsx_entier(const std::string& hote) {
    int erreur = 0;
    const std::unique_ptr<zip_t, TFermeArchive> archive(
        zip_open(hote.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &erreur));
    if (!archive) {
        return false;
    }
    const zip_int64_t nb = zip_get_num_entries(archive.get(), 0);
    std::set<std::string> presentes;
    TRenvois renvois;
    std::string octets;
    for (zip_int64_t i = 0; i < nb; ++i) {
        const char* nom = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (nom == nullptr || !lit_membre(archive.get(), static_cast<zip_uint64_t>(i), octets)) {
            return false;
        }
        if (xml(nom) && !xml_bien_forme(nom, octets, renvois)) {
            return false;
        }
        presentes.emplace(nom);
    }
    for (const std::string_view partie : parties_de_tout_classeur) {
        if (presentes.count(std::string(partie)) == 0) {
            return false;
        }
    }
    for (const std::string& partie : renvois.parties_nommees) {
        if (presentes.count(partie) == 0) {
            return false;
        }
    }
    return !renvois.feuille_a_des_liens || presentes.count(std::string(liens_feuille)) != 0;
}
