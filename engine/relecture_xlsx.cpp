/*
 * Checks that a written .xlsx reads back whole. It opens the archive read-only, reads every member
 * to its end, and streams each XML part through libxml's reader as it is read. Along the way it
 * gathers the part names that [Content_Types].xml lists and whether the sheet holds hyperlinks.
 * Only after every member has passed are the fixed parts, the named parts and the sheet's
 * relationships checked for presence. The first failure at any step returns false.
 */
#include "engine/relecture_xlsx.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <zip.h>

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

// Compared with the zip member names, which have no leading slash.
constexpr std::string_view types = "[Content_Types].xml";
constexpr std::string_view feuille = "xl/worksheets/sheet1.xml";
constexpr std::string_view liens_feuille = "xl/worksheets/_rels/sheet1.xml.rels";

// Deleters for unique_ptr, so that each early return closes what is open; the archive is
// discarded, since nothing was changed.
struct TFermeArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TFermeMembre {
    void operator()(zip_file_t* membre) const { zip_fclose(membre); }
};
struct TFermeLecteur {
    void operator()(xmlTextReader* lecteur) const { xmlFreeTextReader(lecteur); }
};

// One part read to its end as the parser asks for it, never held whole (a
// sheet of a million rows is hundreds of megabytes).
struct TLecturePartie {
    // Borrowed, not owned. lus counts every byte handed out, whether to the parser or to the tail
    // loop, and echec records a failed zip_fread.
    zip_file_t* membre;
    zip_uint64_t lus = 0;
    bool echec = false;
};

// libxml's read callback: the count of bytes read, 0 at the end, -1 on failure. The -1 makes the
// reader fail.
int lit_pour_le_parseur(void* contexte, char* tampon, int taille) {
    auto& lecture = *static_cast<TLecturePartie*>(contexte);
    const zip_int64_t n = zip_fread(lecture.membre, tampon, static_cast<zip_uint64_t>(taille));
    if (n < 0) {
        lecture.echec = true;
        return -1;
    }
    lecture.lus += static_cast<zip_uint64_t>(n);
    return static_cast<int>(n);
}

// What the XML parts say about other parts.
struct TRenvois {
    std::set<std::string> parties_nommees; // by [Content_Types].xml
    bool feuille_a_des_liens = false;
};

// Whether the part is well formed XML, noting what it names.
bool xml_bien_forme(std::string_view nom, TLecturePartie& lecture, TRenvois& renvois) {
    // The parser is initialised once, even when several threads check workbooks.
    static std::once_flag initialise;
    std::call_once(initialise, [] { xmlInitParser(); });
    // NONET forbids any network fetch, HUGE lifts the limits a huge sheet would hit, and the two
    // silencers keep libxml from printing.
    const std::unique_ptr<xmlTextReader, TFermeLecteur> lecteur(
        xmlReaderForIO(lit_pour_le_parseur, nullptr, &lecture, nullptr, nullptr,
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
        // A PartName such as "/xl/workbook.xml" is stored as "xl/workbook.xml" so that it matches
        // the member names.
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
    // xmlTextReaderRead gives 1 per node, 0 at a clean end and -1 on malformed XML or a failed
    // read, so only 0 passes.
    return resultat == 0;
}

bool xml(std::string_view nom) {
    return nom.ends_with(".xml") || nom.ends_with(".rels");
}

// Whether the part reads whole (an XML part parsed on the way): libzip
// checks its CRC when its last byte is read.
bool partie_entiere(zip_t* archive, zip_uint64_t index, std::string_view nom, TRenvois& renvois) {
    // The size is needed to compare it with the bytes actually read.
    zip_stat_t etat;
    zip_stat_init(&etat);
    if (zip_stat_index(archive, index, 0, &etat) != 0 || (etat.valid & ZIP_STAT_SIZE) == 0) {
        return false;
    }
    const std::unique_ptr<zip_file_t, TFermeMembre> membre(zip_fopen_index(archive, index, 0));
    if (!membre) {
        return false;
    }
    TLecturePartie lecture{membre.get()};
    if (xml(nom) && !xml_bien_forme(nom, lecture, renvois)) {
        return false;
    }
    // The rest, to the end: nothing more than its size, and the CRC's
    // verdict.
    char tampon[65536];
    // For an XML part this reads only what the parser left; for any other part it reads the whole
    // member. It stops on 0 at the end or on -1.
    while (!lecture.echec && lit_pour_le_parseur(&lecture, tampon, sizeof tampon) > 0) {
    }
    // A part of 1000 bytes passes only if exactly 1000 bytes were read without error.
    return !lecture.echec && lecture.lus == etat.size;
}

} // namespace

bool classeur_xlsx_entier(const std::string& hote) {
    int erreur = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's directory for consistency when it opens.
    const std::unique_ptr<zip_t, TFermeArchive> archive(
        zip_open(hote.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &erreur));
    if (!archive) {
        return false;
    }
    const zip_int64_t nb = zip_get_num_entries(archive.get(), 0);
    std::set<std::string> presentes;
    TRenvois renvois;
    for (zip_int64_t i = 0; i < nb; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* nom = zip_get_name(archive.get(), index, 0);
        if (nom == nullptr || !partie_entiere(archive.get(), index, nom, renvois)) {
            return false;
        }
        presentes.emplace(nom);
    }
    for (const std::string_view partie : parties_de_tout_classeur) {
        if (presentes.count(std::string(partie)) == 0) {
            return false;
        }
    }
    // Each part the content types name must exist, else false.
    for (const std::string& partie : renvois.parties_nommees) {
        if (presentes.count(partie) == 0) {
            return false;
        }
    }
    // A sheet with hyperlinks needs its relationships part; one without needs none.
    return !renvois.feuille_a_des_liens || presentes.count(std::string(liens_feuille)) != 0;
}
