#pragma once
// What one processing run has read of the disk: for each folder enumerated
// to its end, its entries in enumeration order, so that the run's next masks
// walk memory instead of reading the same folders again.
//
// A folder is keyed by its path text as the walker names it. It is kept only
// once its enumeration has given every entry: a walk cut by the stop request
// or the listing limit leaves its unfinished folders out. Everything the copy
// holds, folders being recorded included, stays under a bound in bytes; past
// it a folder is not kept and is read from the disk again.
#include "platform/enumeration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TCopieParcours {
public:
    // 64 MiB: a tree of a million entries fits (about 54 bytes an entry,
    // its path text counted once a folder, in folders of about ten entries).
    static constexpr std::size_t borne_par_defaut = std::size_t{64} << 20;

    // One entry as kept: 16 bytes, its name in the folder's names.
    struct TEntreeCopie {
        std::uint64_t taille;
        std::uint32_t debut_nom;
        std::uint16_t longueur_nom;
        std::uint8_t attributs;
        std::uint8_t drapeaux; // drapeau_identite, drapeau_lien
    };
    // The entry has an identity: the folder's next one.
    static constexpr std::uint8_t drapeau_identite = 1;
    // A folder reached through a link.
    static constexpr std::uint8_t drapeau_lien = 2;

    // A kept folder: one block holding its entries, then the identities of
    // those that have one, then their names back to back.
    struct TDossierCopie {
        std::unique_ptr<std::uint64_t[]> bloc;
        std::uint32_t nombre = 0;
        std::uint32_t nb_identites = 0;
        // Its sub-folders kept too: entry index, number of the kept folder;
        // in entry order. A later walk goes down from a kept folder to a
        // kept sub-folder without looking its path text up.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> enfants;
        std::uint32_t numero = 0;
    };
    static constexpr std::uint32_t aucun = 0xFFFFFFFF;

    // Reads a kept folder's entries, in order.
    class TLecture {
    public:
        explicit TLecture(const TDossierCopie& dossier) : dossier(&dossier) {}
        bool suivante(TEntreeRepertoire& entree);
        // The number of the kept folder that the entry just given leads to,
        // or `aucun`.
        std::uint32_t enfant() const;
        // The number of this kept folder.
        std::uint32_t numero() const { return dossier->numero; }

    private:
        const TDossierCopie* dossier;
        std::uint32_t suivant = 0;
        std::uint32_t identite_suivante = 0;
        std::uint32_t enfant_suivant = 0;
    };

    // Records a folder as the disk gives it. Kept in the copy by `termine`,
    // dropped otherwise; gives up (and frees what it held) as soon as the
    // bound leaves no room for it.
    class TEnregistrement {
    public:
        // `parent`: the recording of the folder it was entered from, whose
        // last entry added is this folder; or null.
        TEnregistrement(TCopieParcours& copie, const std::string& dossier,
                        TEnregistrement* parent = nullptr);
        ~TEnregistrement();
        TEnregistrement(const TEnregistrement&) = delete;
        TEnregistrement& operator=(const TEnregistrement&) = delete;

        void ajoute(const TEntreeRepertoire& entree);
        // The last entry added leads to the kept folder `numero`.
        void lie(std::uint32_t numero);
        // The enumeration gave its last entry: the folder is kept.
        void termine();

    private:
        void abandonne();

        TCopieParcours* copie = nullptr;
        std::string dossier;
        std::vector<TEntreeCopie> entrees;
        std::vector<TIdentite> identites;
        std::string noms;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> enfants;
        TEnregistrement* parent = nullptr;
        std::uint32_t indice_dans_parent = 0;
        std::size_t compte = 0; // bytes counted against the bound so far
    };

    explicit TCopieParcours(std::size_t borne = borne_par_defaut) : borne(borne) {}
    TCopieParcours(const TCopieParcours&) = delete;
    TCopieParcours& operator=(const TCopieParcours&) = delete;

    // The kept entries of the folder, if it was kept.
    std::optional<TLecture> lecture(const std::string& dossier) const;
    // The kept folder number `numero` (TLecture::enfant).
    TLecture lecture(std::uint32_t numero) const { return TLecture(*par_numero[numero]); }

    // Bytes held now, folders being recorded included.
    std::size_t octets() const { return occupes; }
    std::size_t dossiers() const { return index.size(); }

private:
    bool reserve(std::size_t octets);

    std::size_t borne;
    std::size_t occupes = 0;
    std::unordered_map<std::string, TDossierCopie> index;
    // The kept folders by number (nodes of `index`, which do not move).
    std::vector<const TDossierCopie*> par_numero;
};
