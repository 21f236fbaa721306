#include "engine/catalogue_ods.h"

#include "engine/mise_en_forme_catalogue.h"
#include "engine/texte_xml.h"

#include <zip.h>

#include <cstddef>
#include <memory>
#include <optional>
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

// Escapes text for a double-quoted attribute one character at a time, so an existing "&amp;" is
// escaped again rather than kept: "a&b" becomes "a&amp;b". '>' and '\'' pass through unchanged,
// which is valid inside double quotes.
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

// Column styles co1 to co9 for the widths, the bold of the titles, and
// the grouped whole number of column I.
std::string styles_automatiques(const std::vector<std::string>& lignes,
                                const TOctetsLignes& octets) {
    std::string xml = "<office:automatic-styles>"
                      "<number:number-style style:name=\"N1\"><number:number "
                      "number:decimal-places=\"0\" number:min-integer-digits=\"1\" "
                      "number:grouping=\"true\"/></number:number-style>"
                      "<style:style style:name=\"ce1\" style:family=\"table-cell\">"
                      "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
                      "<style:style style:name=\"ce2\" style:family=\"table-cell\" "
                      "style:data-style-name=\"N1\"/>";
    // largeurs_colonnes gives each column's width in characters from the lines and their bytes; a
    // width of 12 becomes a 24mm column.
    const std::array<unsigned, nb_colonnes_fichier> largeurs = largeurs_colonnes(lignes, octets);
    for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
        // Two millimetres a character: the width of a digit in Calc's and
        // Gnumeric's 10 point fonts.
        xml += "<style:style style:name=\"co" + std::to_string(c + 1) +
               "\" style:family=\"table-column\"><style:table-column-properties "
               "style:column-width=\"" +
               std::to_string(2 * largeurs[c]) + "mm\"/></style:style>";
    }
    xml += "</office:automatic-styles>";
    return xml;
}

// The titles come from titres_colonnes and are appended without escaping, in cells of the bold
// style ce1 declared in styles_automatiques.
std::string rangee_titres() {
    std::string xml = "<table:table-row>";
    for (std::string_view titre : titres_colonnes) {
        xml += "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\"><text:p>";
        xml += titre;
        xml += "</text:p></table:table-cell>";
    }
    xml += "</table:table-row>\n";
    return xml;
}

// The header takes row 1, so n lines fill rows 2 to n+1. The filter range is sized to match: with
// 3 lines it covers Catalogue.A1:Catalogue.I4.
std::string contenu(const std::vector<std::string>& lignes, const TCheminsReels& chemins_reels,
                    const TOctetsLignes& octets) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<office:document-content "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                      "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\">";
    xml += styles_automatiques(lignes, octets);
    xml += "<office:body><office:spreadsheet><table:table table:name=\"Catalogue\">";
    // One column element per style co1 to co9, in order, so that each column picks up its computed
    // width.
    for (std::size_t c = 0; c < nb_colonnes_fichier; ++c) {
        xml += "<table:table-column table:style-name=\"co" + std::to_string(c + 1) + "\"/>";
    }
    xml += "\n" + rangee_titres();
    for (const std::string& ligne : lignes) {
        xml += "<table:table-row>";
        for (const TCelluleCatalogue& cellule : rangee_catalogue(ligne, chemins_reels)) {
            // An empty cell is still written so that the cells after it stay in their own columns.
            if (cellule.texte.empty()) {
                xml += "<table:table-cell/>";
            } else if (cellule.nombre) {
                // The text serves both as office:value and as the shown text, unescaped. It must
                // therefore already be a plain numeric literal when nombre is set.
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                       cellule.texte + "\"><text:p>" + cellule.texte +
                       "</text:p></table:table-cell>";
            } else {
                xml += "<table:table-cell office:value-type=\"string\"><text:p>";
                // Only the href attribute needs attribute escaping. The shown text goes through
                // ajoute_texte in link mode, which keeps its spaces as plain spaces.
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
        // Column I comes right after H, the last cell of such a line.
        if (const std::optional<std::uint64_t> taille = octets_de_ligne(ligne, octets)) {
            const std::string valeur = std::to_string(*taille);
            xml += "<table:table-cell table:style-name=\"ce2\" office:value-type=\"float\" "
                   "office:value=\"" +
                   valeur + "\"><text:p>" + valeur + "</text:p></table:table-cell>";
        }
        xml += "</table:table-row>\n";
    }
    // The filter over the columns of every row, header included.
    xml += "</table:table><table:database-ranges><table:database-range "
           "table:name=\"__Anonymous_Sheet_DB__0\" "
           "table:target-range-address=\"Catalogue.A1:Catalogue.I" +
           std::to_string(lignes.size() + 1) +
           "\" table:display-filter-buttons=\"true\"/></table:database-ranges>"
           "</office:spreadsheet></office:body></office:document-content>\n";
    return xml;
}

// Must match the media type of the "/" entry in manifeste. It is written first, uncompressed, as
// the archive's first member.
constexpr std::string_view type_mime = "application/vnd.oasis.opendocument.spreadsheet";

// Lists every member besides mimetype and the manifest itself. A new member added in classeur_ods
// needs an entry here as well.
constexpr std::string_view manifeste =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

// The view of the sheet: the header row frozen (the split below row 1,
// "2" a frozen split), as Calc writes it and Gnumeric reads it.
constexpr std::string_view reglages_vue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-settings "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
    "xmlns:ooo=\"http://openoffice.org/2004/office\" office:version=\"1.2\">"
    "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
    "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
    "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
    "<config:config-item-map-named config:name=\"Tables\">"
    "<config:config-item-map-entry config:name=\"Catalogue\">"
    "<config:config-item config:name=\"HorizontalSplitMode\" "
    "config:type=\"short\">0</config:config-item>"
    "<config:config-item config:name=\"VerticalSplitMode\" "
    "config:type=\"short\">2</config:config-item>"
    "<config:config-item config:name=\"HorizontalSplitPosition\" "
    "config:type=\"int\">0</config:config-item>"
    "<config:config-item config:name=\"VerticalSplitPosition\" "
    "config:type=\"int\">1</config:config-item>"
    "<config:config-item config:name=\"ActiveSplitRange\" "
    "config:type=\"short\">2</config:config-item>"
    "<config:config-item config:name=\"PositionLeft\" config:type=\"int\">0</config:config-item>"
    "<config:config-item config:name=\"PositionRight\" config:type=\"int\">0</config:config-item>"
    "<config:config-item config:name=\"PositionTop\" config:type=\"int\">0</config:config-item>"
    "<config:config-item config:name=\"PositionBottom\" config:type=\"int\">1</config:config-item>"
    "</config:config-item-map-entry></config:config-item-map-named>"
    "<config:config-item config:name=\"ActiveTable\" "
    "config:type=\"string\">Catalogue</config:config-item>"
    "</config:config-item-map-entry></config:config-item-map-indexed>"
    "</config:config-item-set></office:settings></office:document-settings>\n";

// Deleter for the unique_ptr holding the buffer source. zip_source_free drops one reference, so
// with the extra reference from zip_source_keep the buffer outlives the archive and is freed when
// tampon leaves scope.
struct TFinSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// Adds a member from bytes that outlive the archive's close.
bool ajoute_membre(zip_t* archive, const char* nom, std::string_view octets, bool stocke) {
    // With freep 0, libzip does not take ownership of the bytes and reads them only at zip_close.
    // The static strings qualify, and so does the local xml in classeur_ods, which is still alive
    // when the archive closes.
    zip_source_t* source = zip_source_buffer(archive, octets.data(), octets.size(), 0);
    if (source == nullptr) {
        return false;
    }
    // On success the archive owns the source. On failure it does not, so the source is freed here
    // to avoid leaking it.
    const zip_int64_t index = zip_file_add(archive, nom, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Compression is set on the index just added: mimetype is stored as is, every other member
    // deflated. A nonzero result fails the whole build.
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                    stocke ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0;
}

} // namespace

std::optional<std::string> classeur_ods(const std::vector<std::string>& lignes,
                                        const TCheminsReels& chemins_reels,
                                        const TOctetsLignes& octets_lignes) {
    const std::string xml = contenu(lignes, chemins_reels, octets_lignes);
    // The archive is made in memory: the file itself is written by the
    // store that replaces it whole.
    std::unique_ptr<zip_source_t, TFinSource> tampon(
        zip_source_buffer_create(nullptr, 0, 0, nullptr));
    if (!tampon) {
        return std::nullopt;
    }
    // If opening fails, tampon still holds the only reference, so the deleter frees it on return.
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
        !ajoute_membre(archive, "content.xml", xml, false) ||
        !ajoute_membre(archive, "settings.xml", reglages_vue, false) || zip_close(archive) != 0) {
        // Also reached when zip_close itself fails. The archive is then still open and must be
        // discarded to release it.
        zip_discard(archive);
        return std::nullopt;
    }
    zip_stat_t etat;
    zip_stat_init(&etat);
    // After the close, the buffer holds the finished archive. Its stat gives the exact byte count,
    // and opening it positions reading at the start.
    if (zip_source_stat(tampon.get(), &etat) != 0 || zip_source_open(tampon.get()) != 0) {
        return std::nullopt;
    }
    // A read shorter than the stat size, or a negative one, returns nullopt rather than a
    // truncated file.
    std::string octets(static_cast<std::size_t>(etat.size), '\0');
    const zip_int64_t lus = zip_source_read(tampon.get(), octets.data(), octets.size());
    zip_source_close(tampon.get());
    if (lus < 0 || static_cast<std::size_t>(lus) != octets.size()) {
        return std::nullopt;
    }
    // tampon's deleter releases the last reference to the buffer once the bytes are copied out.
    return octets;
}
