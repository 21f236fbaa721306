/*
 * Keeps, for each folder enumerated to its end, its entries packed into one block, and reads them
 * back. A TEnregistrement gathers entries from ajoute into vectors and counts every byte against
 * the copy's bound through reserve. termine packs them into a block, files it in the index under
 * its path text, and numbers it by its place in par_numero. lie and the parent link record which
 * entry leads to which kept folder, so that TLecture::enfant can give that folder's number as
 * suivante moves past entries. A reservation refused in ajoute or lie frees what the recording
 * held and gives its count back.
 */
#include "platform/copie_parcours.h"

#include <cstring>
#include <limits>

namespace {

// Both sizes are pinned so that the block's layout is fixed: entries at 16 bytes each, then
// identities at 16 bytes each.
static_assert(sizeof(TCopieParcours::TEntreeCopie) == 16);
static_assert(sizeof(TIdentite) == 16);

// What a kept folder costs beyond its block: its key, the map's node and
// bucket, the allocator's headers of the node, the key and the block.
constexpr std::size_t frais_par_dossier = 128;

// Example: a 10-byte name with an identity costs 16 + 10 + 16 = 42 bytes; without an identity it
// costs 26.
std::size_t cout_entree(const TEntreeRepertoire& entree) {
    return sizeof(TCopieParcours::TEntreeCopie) + entree.nom.size() +
           (entree.identite == TIdentite{} ? 0 : sizeof(TIdentite));
}

} // namespace

std::uint32_t TCopieParcours::TLecture::enfant() const {
    const auto& enfants = dossier->enfants;
    // suivante has already moved past the entry just given, so that entry is suivant - 1. Example:
    // with enfants {(2, 7)}, once entry 2 is read, suivant is 3 and 7 is returned.
    return enfant_suivant < enfants.size() && enfants[enfant_suivant].first + 1 == suivant
               ? enfants[enfant_suivant].second
               : aucun;
}

bool TCopieParcours::TLecture::suivante(TEntreeRepertoire& entree) {
    if (suivant >= dossier->nombre) {
        return false;
    }
    const auto* octets = reinterpret_cast<const unsigned char*>(dossier->bloc.get());
    // Example: 3 entries and 1 identity put the identities at byte 48 and the names at byte 64.
    const std::size_t debut_identites = std::size_t{dossier->nombre} * sizeof(TEntreeCopie);
    const std::size_t debut_noms =
        debut_identites + std::size_t{dossier->nb_identites} * sizeof(TIdentite);
    TEntreeCopie lue;
    // The bytes are copied out because the block is typed as 64-bit words, not as entries.
    std::memcpy(&lue, octets + std::size_t{suivant} * sizeof(TEntreeCopie), sizeof lue);
    // The sub-folders of the entries passed are behind.
    while (enfant_suivant < dossier->enfants.size() &&
           dossier->enfants[enfant_suivant].first < suivant) {
        ++enfant_suivant;
    }
    ++suivant;
    entree.nom.assign(reinterpret_cast<const char*>(octets + debut_noms + lue.debut_nom),
                      lue.longueur_nom);
    entree.attributs = lue.attributs;
    entree.taille = lue.taille;
    // Cleared first, so an entry without an identity does not keep the previous one's; identities
    // are taken in order, one per flagged entry.
    entree.identite = TIdentite{};
    entree.lien = (lue.drapeaux & drapeau_lien) != 0;
    if ((lue.drapeaux & drapeau_identite) != 0) {
        std::memcpy(&entree.identite,
                    octets + debut_identites + std::size_t{identite_suivante} * sizeof(TIdentite),
                    sizeof(TIdentite));
        ++identite_suivante;
    }
    return true;
}

TCopieParcours::TEnregistrement::TEnregistrement(TCopieParcours& copie_,
                                                 const std::string& dossier_,
                                                 TEnregistrement* parent_)
    : copie(&copie_), dossier(dossier_) {
    // Linked only to a parent that is still recording and has an entry: its last entry is the
    // folder entered here.
    if (parent_ != nullptr && parent_->copie != nullptr && !parent_->entrees.empty()) {
        parent = parent_;
        indice_dans_parent = static_cast<std::uint32_t>(parent_->entrees.size() - 1);
    }
    // Once copie is null, every later call returns at once; nothing stays counted.
    if (!copie->reserve(frais_par_dossier + dossier.size())) {
        copie = nullptr;
        return;
    }
    compte = frais_par_dossier + dossier.size();
}

TCopieParcours::TEnregistrement::~TEnregistrement() {
    abandonne();
}

void TCopieParcours::TEnregistrement::abandonne() {
    if (copie != nullptr) {
        copie->occupes -= compte;
        copie = nullptr;
    }
    compte = 0;
    // Swapping with empty containers frees their capacity, which clear would keep.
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
    // The pair ties the last entry's index to the kept folder's number; enfants stays in entry
    // order because entries only grow.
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
    entrees.push_back(TEntreeCopie{entree.taille, static_cast<std::uint32_t>(noms.size()),
                                   static_cast<std::uint16_t>(entree.nom.size()),
                                   static_cast<std::uint8_t>(entree.attributs),
                                   static_cast<std::uint8_t>((a_identite ? drapeau_identite : 0) |
                                                             (entree.lien ? drapeau_lien : 0))});
    if (a_identite) {
        identites.push_back(entree.identite);
    }
    noms += entree.nom;
}

void TCopieParcours::TEnregistrement::termine() {
    if (copie == nullptr) {
        return;
    }
    const std::size_t taille_entrees = entrees.size() * sizeof(TEntreeCopie);
    const std::size_t taille_identites = identites.size() * sizeof(TIdentite);
    const std::size_t octets = taille_entrees + taille_identites + noms.size();
    TDossierCopie garde;
    // Rounded up to whole 8-byte words: 61 bytes take 8 words.
    garde.bloc = std::make_unique<std::uint64_t[]>((octets + 7) / 8);
    garde.nombre = static_cast<std::uint32_t>(entrees.size());
    garde.nb_identites = static_cast<std::uint32_t>(identites.size());
    auto* bloc = reinterpret_cast<unsigned char*>(garde.bloc.get());
    if (!entrees.empty()) {
        std::memcpy(bloc, entrees.data(), taille_entrees);
    }
    if (!identites.empty()) {
        std::memcpy(bloc + taille_entrees, identites.data(), taille_identites);
    }
    if (!noms.empty()) {
        std::memcpy(bloc + taille_entrees + taille_identites, noms.data(), noms.size());
    }
    garde.enfants = std::move(enfants);
    // The number is the size before push_back, so it is its index in par_numero.
    garde.numero = static_cast<std::uint32_t>(copie->par_numero.size());
    // A folder already kept stays as it was; what this one counted is
    // given back.
    const auto [place, nouveau] = copie->index.try_emplace(std::move(dossier), std::move(garde));
    // If the path is already kept, compte stays as it is and abandonne gives it back; when the
    // folder is new, compte is zeroed so its bytes stay counted in occupes.
    if (nouveau) {
        compte = 0;
        copie->par_numero.push_back(&place->second);
        // The folder it was entered from goes down to it without its text.
        if (parent != nullptr && parent->copie != nullptr) {
            const std::size_t cout = sizeof(std::pair<std::uint32_t, std::uint32_t>);
            // If the bound refuses, only the link is lost; the parent goes on recording.
            if (parent->copie->reserve(cout)) {
                parent->compte += cout;
                parent->enfants.emplace_back(indice_dans_parent, place->second.numero);
            }
        }
    }
    abandonne();
}

std::optional<TCopieParcours::TLecture> TCopieParcours::lecture(const std::string& dossier) const {
    const auto trouve = index.find(dossier);
    if (trouve == index.end()) {
        return std::nullopt;
    }
    return TLecture(trouve->second);
}

bool TCopieParcours::reserve(std::size_t octets) {
    // Written as a subtraction so that occupes + octets cannot overflow. Example: with borne 100
    // and occupes 90, a request for 20 fails because 90 > 80.
    if (octets > borne || occupes > borne - octets) {
        return false;
    }
    occupes += octets;
    return true;
}
