#include "engine/catalogue_ods.h"

#include "engine/texte_xml.h"

#include <zip.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace {

// Appends the text of a cell as the character data of a paragraph, every
// space as <text:s/> (a reader joins runs of spaces and drops them at the
// ends of a paragraph). Inside a link the spaces stay as they are:
// LibreOffice Calc drops a <text:s/> there, and writes and reads plain
// spaces, which Gnumeric keeps too.
void ajoute_texte(std::string& xml, std::string_view texte, bool dans_lien = false) {
    ajoute_texte_xml(xml, texte, {dans_lien ? "" : "<text:s/>", false});
}

void ajoute_echappe_attribut(std::string& xml, std::string_view texte) {
    for (char c : texte) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '"':
            xml += "&quot;";
            break;
        case '<':
            xml += "&lt;";
            break;
        default:
            xml.push_back(c);
        }
    }
}

std::string contenu(const std::vector<std::string>& lignes, const TCheminsReels& chemins_reels) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<office:document-content "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\">"
                      "<office:body><office:spreadsheet><table:table table:name=\"Catalogue\">"
                      "<table:table-column table:number-columns-repeated=\"8\"/>\n";
    for (const std::string& ligne : lignes) {
        xml += "<table:table-row>";
        for (const TCelluleCatalogue& cellule : rangee_catalogue(ligne, chemins_reels)) {
            if (cellule.texte.empty()) {
                xml += "<table:table-cell/>";
            } else if (cellule.nombre) {
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                       cellule.texte + "\"><text:p>" + cellule.texte +
                       "</text:p></table:table-cell>";
            } else {
                xml += "<table:table-cell office:value-type=\"string\"><text:p>";
                if (!cellule.lien.empty()) {
                    xml += "<text:a xlink:type=\"simple\" xlink:href=\"";
                    ajoute_echappe_attribut(xml, cellule.lien);
                    xml += "\">";
                    ajoute_texte(xml, cellule.texte, true);
                    xml += "</text:a>";
                } else {
                    ajoute_texte(xml, cellule.texte);
                }
                xml += "</text:p></table:table-cell>";
            }
        }
        xml += "</table:table-row>\n";
    }
    xml += "</table:table></office:spreadsheet></office:body></office:document-content>\n";
    return xml;
}

constexpr std::string_view type_mime = "application/vnd.oasis.opendocument.spreadsheet";

constexpr std::string_view manifeste =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

struct TFinSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// Adds a member from bytes that outlive the archive's close.
bool ajoute_membre(zip_t* archive, const char* nom, std::string_view octets, bool stocke) {
    zip_source_t* source = zip_source_buffer(archive, octets.data(), octets.size(), 0);
    if (source == nullptr) {
        return false;
    }
    const zip_int64_t index = zip_file_add(archive, nom, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                    stocke ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0;
}

} // namespace

std::optional<std::string> classeur_ods(const std::vector<std::string>& lignes,
                                        const TCheminsReels& chemins_reels) {
    const std::string xml = contenu(lignes, chemins_reels);
    // The archive is made in memory: the file itself is written by the
    // store that replaces it whole.
    std::unique_ptr<zip_source_t, TFinSource> tampon(
        zip_source_buffer_create(nullptr, 0, 0, nullptr));
    if (!tampon) {
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(tampon.get(), ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) {
        return std::nullopt;
    }
    // The archive's close would free the buffer source: it is kept for the
    // reading below.
    zip_source_keep(tampon.get());
    // The type first and stored, as OpenDocument asks, so that a reader
    // knows the file by its first bytes.
    if (!ajoute_membre(archive, "mimetype", type_mime, true) ||
        !ajoute_membre(archive, "META-INF/manifest.xml", manifeste, false) ||
        !ajoute_membre(archive, "content.xml", xml, false) || zip_close(archive) != 0) {
        zip_discard(archive);
        return std::nullopt;
    }
    zip_stat_t etat;
    zip_stat_init(&etat);
    if (zip_source_stat(tampon.get(), &etat) != 0 || zip_source_open(tampon.get()) != 0) {
        return std::nullopt;
    }
    std::string octets(static_cast<std::size_t>(etat.size), '\0');
    const zip_int64_t lus = zip_source_read(tampon.get(), octets.data(), octets.size());
    zip_source_close(tampon.get());
    if (lus < 0 || static_cast<std::size_t>(lus) != octets.size()) {
        return std::nullopt;
    }
    return octets;
}
