#pragma once
// The parts of a workbook read with a real XML parser (libxml2): whether a
// part is well formed, the attributes of its elements, and the cells and
// links of a sheet.
#include <libxml/xmlreader.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TFermeLecteurXml {
    void operator()(xmlTextReader* lecteur) const { xmlFreeTextReader(lecteur); }
};

inline std::string texte_xml_de(const xmlChar* texte) {
    return texte == nullptr ? std::string() : reinterpret_cast<const char*>(texte);
}

// An element met on the way, its attributes asked as needed.
class TElementXml {
public:
    explicit TElementXml(xmlTextReader* lecteur) : lecteur_(lecteur) {}
    std::string nom() const { return texte_xml_de(xmlTextReaderConstLocalName(lecteur_)); }
    bool est(const char* nom) const {
        return xmlStrEqual(xmlTextReaderConstLocalName(lecteur_),
                           reinterpret_cast<const xmlChar*>(nom)) != 0;
    }
    // The attribute's value, or none.
    std::optional<std::string> attribut(const char* nom) const {
        xmlChar* valeur =
            xmlTextReaderGetAttribute(lecteur_, reinterpret_cast<const xmlChar*>(nom));
        if (valeur == nullptr) {
            return std::nullopt;
        }
        std::string texte = texte_xml_de(valeur);
        xmlFree(valeur);
        return texte;
    }
    std::map<std::string, std::string> attributs() const {
        std::map<std::string, std::string> tous;
        while (xmlTextReaderMoveToNextAttribute(lecteur_) == 1) {
            tous[texte_xml_de(xmlTextReaderConstName(lecteur_))] =
                texte_xml_de(xmlTextReaderConstValue(lecteur_));
        }
        xmlTextReaderMoveToElement(lecteur_);
        return tous;
    }

private:
    xmlTextReader* lecteur_;
};

// Walks the part: `element` for each element, `texte` for each text with
// the name of the element holding it. False when the part is no
// well-formed XML.
inline bool parcourt_xml(
    const std::string& octets, const std::function<void(const TElementXml&)>& element,
    const std::function<void(const std::string& parent, const std::string& texte)>& texte = {}) {
    const std::unique_ptr<xmlTextReader, TFermeLecteurXml> lecteur(
        xmlReaderForMemory(octets.data(), static_cast<int>(octets.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_HUGE));
    if (!lecteur) {
        return false;
    }
    std::vector<std::string> pile;
    int resultat;
    while ((resultat = xmlTextReaderRead(lecteur.get())) == 1) {
        const int sorte = xmlTextReaderNodeType(lecteur.get());
        if (sorte == XML_READER_TYPE_ELEMENT) {
            const TElementXml vu(lecteur.get());
            if (element) {
                element(vu);
            }
            if (texte && xmlTextReaderIsEmptyElement(lecteur.get()) == 0) {
                pile.push_back(vu.nom());
            }
        } else if (sorte == XML_READER_TYPE_END_ELEMENT) {
            if (texte) {
                pile.pop_back();
            }
        } else if ((sorte == XML_READER_TYPE_TEXT ||
                    sorte == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) &&
                   texte && !pile.empty()) {
            texte(pile.back(), texte_xml_de(xmlTextReaderConstValue(lecteur.get())));
        }
    }
    return resultat == 0;
}

// One cell of a sheet: its type (t), its formula, its value.
struct TCelluleXlsx {
    std::string type, formule, valeur;
};

// What a sheet holds: the cells of one column (by reference, "H65531"),
// the cells its hyperlinks cover, and its number of rows.
struct TFeuilleXlsx {
    bool bien_formee = false;
    std::map<std::string, TCelluleXlsx> cellules;
    std::vector<std::string> liens;
    std::size_t nb_rangees = 0;
};

inline TFeuilleXlsx lit_feuille_xlsx(const std::string& octets, char colonne) {
    TFeuilleXlsx feuille;
    TCelluleXlsx* courante = nullptr;
    feuille.bien_formee = parcourt_xml(
        octets,
        [&](const TElementXml& element) {
            if (element.est("row")) {
                ++feuille.nb_rangees;
            } else if (element.est("c")) {
                const std::optional<std::string> ref = element.attribut("r");
                courante = nullptr;
                if (ref && !ref->empty() && (*ref)[0] == colonne) {
                    courante = &feuille.cellules[*ref];
                    courante->type = element.attribut("t").value_or("");
                }
            } else if (element.est("hyperlink")) {
                feuille.liens.push_back(element.attribut("ref").value_or(""));
            }
        },
        [&](const std::string& parent, const std::string& texte) {
            if (courante == nullptr) {
                return;
            }
            if (parent == "f") {
                courante->formule += texte;
            } else if (parent == "v") {
                courante->valeur += texte;
            }
        });
    return feuille;
}
