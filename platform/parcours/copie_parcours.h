#pragma once
// What one processing run has read of the disk: for each folder enumerated
// to its end, its entries in enumeration order, so that the run's next masks
// walk memory instead of reading the same folders again.
//
// A folder is keyed by its path text as the walker names it and by its
// identity as its parent's entry gives it, so that a folder replaced under
// the same text, or two folders whose texts meet, never give each other's
// entries. It is kept only
// once its enumeration has given every entry: a walk cut by the stop request
// or the listing limit leaves its unfinished folders out. Everything the copy
// holds, folders being recorded included, stays under a bound in bytes; past
// it a folder is not kept and is read from the disk again.
#include "platform/parcours/enumeration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
        std::uint8_t drapeaux; // drapeau_identite, drapeau_lien, drapeau_non_examinee
    };
    // The entry has an identity: the folder's next one.
    static constexpr std::uint8_t drapeau_identite = 1;
    // A folder reached through a link.
    static constexpr std::uint8_t drapeau_lien = 2;
    // A plain file given unexamined (TEntreeRepertoire::examinee): a later
    // walk that wants its size examines it then.
    static constexpr std::uint8_t drapeau_non_examinee = 4;

    // A kept folder: this head, then its sub-folders kept too (entry index,
    // number of the kept folder; in entry order: a later walk goes down from
    // a kept folder to a kept sub-folder without looking its path text up),
    // its entries, the identities of those that have one, and their names
    // back to back; all in one record of the copy's memory, the records one
    // after the other as the folders end, so that a later walk reads the
    // memory nearly in order rather than jumping for every folder.
    struct TDossierCopie {
        std::uint32_t nombre;
        std::uint32_t nb_identites;
        std::uint32_t nb_enfants;
        std::uint32_t numero;
        // The empreintes (TEmpreinte) of all its entries' names, or'ed.
        std::uint64_t empreintes;
        // Its only folders but "." and "..", and its only entries with an
        // identity, are its kept sub-folders.
        std::uint32_t simple;
        std::uint32_t reserve_;
    };
    // A few bits of 64 that stand for a name as a walker sees it (for the
    // walker of masks, its extension): a folder whose names, or'ed, lack one
    // of the bits of what is looked for holds no name of it.
    using TEmpreinte = std::uint64_t (*)(std::string_view nom);
    static constexpr std::uint32_t aucun = 0xFFFFFFFF;

    // What the walker of the copy would only step over (TDescente::TTamis):
    // asked with the kept name and attributes before the entry is given.
    struct TTamis {
        bool (*sans_interet)(std::string_view nom, std::uint32_t attributs,
                             const void* contexte) = nullptr;
        const void* contexte = nullptr;
        // The bits of what is looked for, 0 for anything. Every name whose
        // empreinte lacks one of them is of no interest when it is no
        // folder: in a simple kept folder whose names, or'ed, lack one, the
        // entries between its sub-folders are passed without being read.
        std::uint64_t empreinte = 0;
    };

    // Reads a kept folder's entries, in order.
    class TLecture {
    public:
        explicit TLecture(const TDossierCopie& dossier);
        bool suivante(TEntreeRepertoire& entree);
        // The same, but an entry that `tamis` finds of no interest is only
        // passed (`passee`): `entree` is then left as it was.
        bool suivante(TEntreeRepertoire& entree, const TTamis& tamis, bool& passee);
        // The number of the kept folder that the entry just given leads to,
        // or `aucun`.
        std::uint32_t enfant() const;
        // The number of this kept folder.
        std::uint32_t numero() const { return tete.numero; }
        // The number of the next kept sub-folder after the entry just
        // given, or `aucun`.
        std::uint32_t prochain_enfant() const;

    private:
        TDossierCopie tete;
        const unsigned char* enfants;
        const unsigned char* entrees;
        const unsigned char* identites;
        const char* noms;
        std::uint32_t suivant = 0;
        std::uint32_t identite_suivante = 0;
        std::uint32_t enfant_suivant = 0;
    };

    // Records a folder as the disk gives it. Kept in the copy by `termine`,
    // dropped otherwise; gives up (and frees what it held) as soon as the
    // bound leaves no room for it.
    class TEnregistrement {
    public:
        // `identite`: the folder's identity as its parent's entry gives it.
        // `parent`: the recording of the folder it was entered from, whose
        // last entry added is this folder; or null.
        TEnregistrement(TCopieParcours& copie, const std::string& dossier,
                        const TIdentite& identite, TEnregistrement* parent = nullptr);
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
        std::string cle;
        std::vector<TEntreeCopie> entrees;
        std::vector<TIdentite> identites;
        std::string noms;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> enfants;
        std::uint64_t empreintes = 0;
        std::uint32_t nb_dossiers = 0;
        TEnregistrement* parent = nullptr;
        std::uint32_t indice_dans_parent = 0;
        std::size_t compte = 0; // bytes counted against the bound so far
    };

    // `empreinte`: how names are told apart for TTamis::empreinte; none: a
    // walker reads every entry.
    explicit TCopieParcours(std::size_t borne = borne_par_defaut, TEmpreinte empreinte = nullptr)
        : borne(borne), empreinte(empreinte) {}
    TCopieParcours(const TCopieParcours&) = delete;
    TCopieParcours& operator=(const TCopieParcours&) = delete;

    // The kept entries of the folder of that text and identity, if it was
    // kept.
    std::optional<TLecture> lecture(const std::string& dossier, const TIdentite& identite) const;
    // The kept folder number `numero` (TLecture::enfant).
    TLecture lecture(std::uint32_t numero) const { return TLecture(*par_numero[numero]); }
    // Asks the processor for the start of the kept folder `numero` (or
    // nothing for `aucun`), which the walk will read soon: its memory is
    // then at hand rather than waited for.
    void prepare(std::uint32_t numero) const;

    // Bytes held now, folders being recorded included.
    std::size_t octets() const { return occupes; }
    std::size_t dossiers() const { return index.size(); }

private:
    bool reserve(std::size_t octets);
    // Room for a record of `octets` bytes, 8-aligned, after the last one.
    unsigned char* place_pour(std::size_t octets);

    std::size_t borne;
    TEmpreinte empreinte;
    std::size_t occupes = 0;
    // The records, in pieces of memory filled one after the other.
    std::vector<std::unique_ptr<std::uint64_t[]>> morceaux;
    std::size_t libre = 0;          // bytes left in the last piece
    unsigned char* suite = nullptr; // where the next record goes
    std::unordered_map<std::string, const TDossierCopie*> index;
    // The kept folders by number.
    std::vector<const TDossierCopie*> par_numero;
};
