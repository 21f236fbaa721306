/*
 * Keeps what a walk read of each folder as compact records and hands them back to later walks. A
 * TEnregistrement collects a folder's entries, identities and names while the disk gives them, and
 * charges every byte against the copy's bound through reserve. Its termine packs them into one
 * 8-aligned record placed after the previous one, indexes that record by key and by number, and
 * links it into the parent's recording. TLecture reads a record back in entry order, with cursors
 * over entries, identities and kept sub-folders that only move forward.
 */
#include "platform/parcours/copie_parcours.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

static_assert(sizeof(TCopieParcours::TEntreeCopie) == 16);
static_assert(sizeof(TIdentite) == 16);

// What a kept folder costs beyond its block: its key, the map's node and
// bucket, the allocator's headers of the node, the key and the block.
constexpr std::size_t frais_par_dossier = 128;

// The key of a folder: its text, a NUL (which no path text holds) and the
// bytes of its identity.
std::string cle_de(const std::string& dossier, const TIdentite& identite) {
    std::string cle;
    cle.reserve(dossier.size() + 1 + sizeof identite);
    cle += dossier;
    cle += '\0';
    cle.append(reinterpret_cast<const char*>(&identite), sizeof identite);
    return cle;
}

// A kept entry costs its 16-byte slot, its name bytes, and 16 more when it carries an identity:
// "abc.txt" with an identity costs 16 + 7 + 16 = 39 bytes.
std::size_t cout_entree(const TEntreeRepertoire& entree) {
    return sizeof(TCopieParcours::TEntreeCopie) + entree.nom.size() +
           (entree.identite == TIdentite{} ? 0 : sizeof(TIdentite));
}

} // namespace

TCopieParcours::TLecture::TLecture(const TDossierCopie& dossier) : tete(dossier) {
    // The record is the 32-byte head, then 8 bytes per kept sub-folder, 16 per entry, 16 per
    // identity, then the names; each pointer is the previous one plus the size of its part.
    const auto* debut = reinterpret_cast<const unsigned char*>(&dossier) + sizeof(TDossierCopie);
    enfants = debut;
    entrees = enfants + std::size_t{tete.nb_enfants} * sizeof(std::uint32_t) * 2;
    identites = entrees + std::size_t{tete.nombre} * sizeof(TEntreeCopie);
    noms = reinterpret_cast<const char*>(identites +
                                         std::size_t{tete.nb_identites} * sizeof(TIdentite));
    // The record is read from end to end at once: its lines are asked for
    // together rather than missed one after the other (names of about 32
    // bytes, at most 4 KiB).
    const auto* fin = reinterpret_cast<const unsigned char*>(noms) + std::size_t{tete.nombre} * 32;
    // With 10 entries, 2 sub-folders and 2 identities, the names start 208 bytes in and the
    // estimated end is 528, so the 9 lines at 0, 64, …, 512 are asked for; a larger record stops
    // at 4096.
    if (fin > debut + 4096) {
        fin = debut + 4096;
    }
    for (const unsigned char* ligne = debut; ligne < fin; ligne += 64) {
        __builtin_prefetch(ligne);
    }
}

namespace {

// The sub-folder kept at `k` in the record's list: entry index, number.
std::pair<std::uint32_t, std::uint32_t> enfant_de(const unsigned char* enfants, std::uint32_t k) {
    std::uint32_t paire[2];
    std::memcpy(paire, enfants + std::size_t{k} * sizeof paire, sizeof paire);
    return {paire[0], paire[1]};
}

} // namespace

std::uint32_t TCopieParcours::TLecture::enfant() const {
    if (enfant_suivant >= tete.nb_enfants) {
        return aucun;
    }
    const auto [indice, numero] = enfant_de(enfants, enfant_suivant);
    // The entry just given is suivant - 1, and enfant_suivant stays at the first pair whose index
    // is not below it, so the pair matches only when that entry is a kept sub-folder. With pairs
    // at entries 3 and 7, after entry 3 this gives the first pair's number.
    return indice + 1 == suivant ? numero : aucun;
}

std::uint32_t TCopieParcours::TLecture::prochain_enfant() const {
    // The pair of the entry just given is stepped over. Before any entry is given, suivant is 0
    // and no index matches, so the first kept sub-folder's number comes back.
    std::uint32_t k = enfant_suivant;
    if (k < tete.nb_enfants && enfant_de(enfants, k).first + 1 == suivant) {
        ++k;
    }
    return k < tete.nb_enfants ? enfant_de(enfants, k).second : aucun;
}

void TCopieParcours::prepare(std::uint32_t numero) const {
    // aucun, and any number not kept yet, end here and prefetch nothing; otherwise the first 512
    // bytes of the record, eight 64-byte lines, are asked for.
    if (numero >= par_numero.size()) {
        return;
    }
    const auto* debut = reinterpret_cast<const unsigned char*>(par_numero[numero]);
    for (std::size_t octet = 0; octet < 512; octet += 64) {
        __builtin_prefetch(debut + octet);
    }
}

bool TCopieParcours::TLecture::suivante(TEntreeRepertoire& entree) {
    bool passee = false;
    return suivante(entree, TTamis{}, passee);
}

bool TCopieParcours::TLecture::suivante(TEntreeRepertoire& entree, const TTamis& tamis,
                                        bool& passee) {
    passee = false;
    if (suivant >= tete.nombre) {
        return false;
    }
    // The sub-folders of the entries passed are behind.
    while (enfant_suivant < tete.nb_enfants && enfant_de(enfants, enfant_suivant).first < suivant) {
        ++enfant_suivant;
    }
    // An entry before the next sub-folder of a simple folder with nothing
    // of interest is a file of no interest, with no identity: passed
    // unread.
    if (tamis.empreinte != 0 && tete.simple != 0 &&
        (tete.empreintes & tamis.empreinte) != tamis.empreinte &&
        (enfant_suivant >= tete.nb_enfants || enfant_de(enfants, enfant_suivant).first > suivant)) {
        ++suivant;
        passee = true;
        return true;
    }
    TEntreeCopie lue;
    std::memcpy(&lue, entrees + std::size_t{suivant} * sizeof(TEntreeCopie), sizeof lue);
    ++suivant;
    const bool a_identite = (lue.drapeaux & drapeau_identite) != 0;
    if (tamis.sans_interet != nullptr &&
        tamis.sans_interet(std::string_view(noms + lue.debut_nom, lue.longueur_nom), lue.attributs,
                           tamis.contexte)) {
        // Identities are stored only for flagged entries, in entry order, so the next one belongs
        // to the next flagged entry. A passed flagged entry must still move the index: with A(id),
        // B, C(id), passing A without it would give C the identity of A.
        identite_suivante += a_identite ? 1 : 0;
        passee = true;
        return true;
    }
    entree.nom.assign(noms + lue.debut_nom, lue.longueur_nom);
    entree.attributs = lue.attributs;
    entree.taille = lue.taille;
    // Cleared first, so that an entry with no identity never keeps the one that the previous call
    // left in entree.
    entree.identite = TIdentite{};
    entree.lien = (lue.drapeaux & drapeau_lien) != 0;
    entree.examinee = (lue.drapeaux & drapeau_non_examinee) == 0;
    if (a_identite) {
        std::memcpy(&entree.identite,
                    identites + std::size_t{identite_suivante} * sizeof(TIdentite),
                    sizeof(TIdentite));
        ++identite_suivante;
    }
    return true;
}

TCopieParcours::TEnregistrement::TEnregistrement(TCopieParcours& copie_, const std::string& dossier,
                                                 const TIdentite& identite,
                                                 TEnregistrement* parent_)
    : copie(&copie_), cle(cle_de(dossier, identite)) {
    // The parent is linked only while it is still recording and has entries: its last entry is
    // this folder, and that index is kept for termine.
    if (parent_ != nullptr && parent_->copie != nullptr && !parent_->entrees.empty()) {
        parent = parent_;
        indice_dans_parent = static_cast<std::uint32_t>(parent_->entrees.size() - 1);
    }
    // The fixed charge and the key are reserved at once: for a 4-byte path text the key is 4 + 1 +
    // 16 = 21 bytes, so 149 are reserved. When that fails, copie is null and every later call does
    // nothing.
    if (!copie->reserve(frais_par_dossier + cle.size())) {
        copie = nullptr;
        return;
    }
    compte = frais_par_dossier + cle.size();
}

TCopieParcours::TEnregistrement::~TEnregistrement() {
    abandonne();
}

void TCopieParcours::TEnregistrement::abandonne() {
    if (copie != nullptr) {
        // Gives back exactly what this recording counted; a second call finds copie null and gives
        // back nothing more.
        copie->occupes -= compte;
        copie = nullptr;
    }
    compte = 0;
    std::vector<TEntreeCopie>().swap(entrees);
    std::vector<TIdentite>().swap(identites);
    std::string().swap(noms);
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(enfants);
    parent = nullptr;
}

void TCopieParcours::TEnregistrement::lie(std::uint32_t numero) {
    if (copie == nullptr || entrees.empty()) {
        return;
    }
    const std::size_t cout = sizeof(std::pair<std::uint32_t, std::uint32_t>);
    if (!copie->reserve(cout)) {
        abandonne();
        return;
    }
    compte += cout;
    enfants.emplace_back(static_cast<std::uint32_t>(entrees.size() - 1), numero);
}

void TCopieParcours::TEnregistrement::ajoute(const TEntreeRepertoire& entree) {
    if (copie == nullptr) {
        return;
    }
    // What the compact form cannot hold is not kept: the folder is read
    // from the disk again.
    if (entree.attributs > std::numeric_limits<std::uint8_t>::max() ||
        entree.nom.size() > std::numeric_limits<std::uint16_t>::max() ||
        noms.size() + entree.nom.size() > std::numeric_limits<std::uint32_t>::max() ||
        entrees.size() >= std::numeric_limits<std::uint32_t>::max()) {
        abandonne();
        return;
    }
    const std::size_t cout = cout_entree(entree);
    if (!copie->reserve(cout)) {
        abandonne();
        return;
    }
    compte += cout;
    const bool a_identite = !(entree.identite == TIdentite{});
    entrees.push_back(TEntreeCopie{
        entree.taille, static_cast<std::uint32_t>(noms.size()),
        static_cast<std::uint16_t>(entree.nom.size()), static_cast<std::uint8_t>(entree.attributs),
        static_cast<std::uint8_t>((a_identite ? drapeau_identite : 0) |
                                  (entree.lien ? drapeau_lien : 0) |
                                  (entree.examinee ? 0 : drapeau_non_examinee))});
    if (a_identite) {
        identites.push_back(entree.identite);
    }
    noms += entree.nom;
    // With no empreinte function every bit is set, so a filter's bits are never missing and
    // TLecture never passes this folder's entries unread.
    empreintes |= copie->empreinte != nullptr ? copie->empreinte(entree.nom) : ~std::uint64_t{0};
    // "." and ".." are left out, because termine marks the folder simple only when the folders
    // counted here equal the kept sub-folders in number.
    nb_dossiers +=
        (entree.attributs & attr_repertoire) != 0 && !est_point_ou_points(entree.nom) ? 1 : 0;
}

void TCopieParcours::TEnregistrement::termine() {
    if (copie == nullptr) {
        return;
    }
    // A folder already kept stays as it was; what this one counted is
    // given back.
    const auto [place, nouveau] = copie->index.try_emplace(std::move(cle), nullptr);
    if (nouveau) {
        const std::size_t taille_enfants = enfants.size() * sizeof(std::uint32_t) * 2;
        const std::size_t taille_entrees = entrees.size() * sizeof(TEntreeCopie);
        const std::size_t taille_identites = identites.size() * sizeof(TIdentite);
        unsigned char* const fiche =
            copie->place_pour(sizeof(TDossierCopie) + taille_enfants + taille_entrees +
                              taille_identites + noms.size());
        // numero is the count of records kept before this one, so folders are numbered 0, 1, 2… in
        // the order they end. simple is 1 only when both the folders counted by ajoute and the
        // identities match the kept sub-folders in number.
        const TDossierCopie tete{
            static_cast<std::uint32_t>(entrees.size()),
            static_cast<std::uint32_t>(identites.size()),
            static_cast<std::uint32_t>(enfants.size()),
            static_cast<std::uint32_t>(copie->par_numero.size()),
            empreintes,
            nb_dossiers == enfants.size() && identites.size() == enfants.size() ? 1u : 0u,
            0};
        std::memcpy(fiche, &tete, sizeof tete);
        unsigned char* suite = fiche + sizeof tete;
        for (const auto& [indice, numero] : enfants) {
            const std::uint32_t paire[2] = {indice, numero};
            std::memcpy(suite, paire, sizeof paire);
            suite += sizeof paire;
        }
        if (!entrees.empty()) {
            std::memcpy(suite, entrees.data(), taille_entrees);
        }
        suite += taille_entrees;
        if (!identites.empty()) {
            std::memcpy(suite, identites.data(), taille_identites);
        }
        suite += taille_identites;
        if (!noms.empty()) {
            std::memcpy(suite, noms.data(), noms.size());
        }
        const auto* garde = reinterpret_cast<const TDossierCopie*>(fiche);
        place->second = garde;
        // compte goes to 0 before abandonne, so the kept record's bytes stay counted in occupes
        // rather than being given back.
        compte = 0;
        copie->par_numero.push_back(garde);
        // The folder it was entered from goes down to it without its text.
        if (parent != nullptr && parent->copie != nullptr) {
            const std::size_t cout = sizeof(std::pair<std::uint32_t, std::uint32_t>);
            // When these 8 bytes do not fit, only this link is lost: the sub-folder stays
            // reachable through lecture by its text.
            if (parent->copie->reserve(cout)) {
                parent->compte += cout;
                parent->enfants.emplace_back(indice_dans_parent, tete.numero);
            }
        }
    }
    abandonne();
}

std::optional<TCopieParcours::TLecture> TCopieParcours::lecture(const std::string& dossier,
                                                                const TIdentite& identite) const {
    const auto trouve = index.find(cle_de(dossier, identite));
    if (trouve == index.end()) {
        return std::nullopt;
    }
    return TLecture(*trouve->second);
}

unsigned char* TCopieParcours::place_pour(std::size_t octets) {
    // Pieces of 256 KiB: the records of a few hundred folders each, and at
    // most one piece of a copy partly empty.
    constexpr std::size_t taille_morceau = std::size_t{256} << 10;
    // Rounded up to 8 so that the next record stays 8-aligned: a 245-byte record takes 248.
    const std::size_t arrondi = (octets + 7) & ~std::size_t{7};
    if (arrondi > libre) {
        // A new piece is at least 256 KiB, or exactly the record's size when that is larger, so a
        // 300000-byte record gets a piece of its own. What was left of the previous piece is not
        // used again.
        const std::size_t taille = std::max(taille_morceau, arrondi);
        morceaux.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(taille / 8));
        suite = reinterpret_cast<unsigned char*>(morceaux.back().get());
        libre = taille;
    }
    unsigned char* const place = suite;
    suite += arrondi;
    libre -= arrondi;
    return place;
}

bool TCopieParcours::reserve(std::size_t octets) {
    // Written as a subtraction so that occupes + octets never overflows: with the bound 16 bytes
    // away, a request of 17 fails and leaves occupes as it was.
    if (octets > borne || occupes > borne - octets) {
        return false;
    }
    occupes += octets;
    return true;
}
