#pragma once
// Where the walker gets a folder's entries: from the copy the run keeps when
// it holds the folder, otherwise from the disk, and then what the disk gives
// is recorded into the copy. The walker applies every rule of its own the
// same way to both.
#include "engine/copie_parcours.h"
#include "platform/enumeration.h"

#include <memory>
#include <optional>
#include <string>

class TSourceEntrees {
public:
    // The folder `dossier` (path text as the walker names it, no trailing
    // backslash). `copie` may be null: the disk alone.
    TSourceEntrees(TCopieParcours* copie, const std::string& dossier);
    // The sub-folder `nom` of the parent's folder, whose path text is
    // `dossier`.
    TSourceEntrees(TSourceEntrees& parent, const std::string& nom, const std::string& dossier);
    TSourceEntrees(const TSourceEntrees&) = delete;
    TSourceEntrees& operator=(const TSourceEntrees&) = delete;

    // Fills `entree` with the next entry; false when there is none left.
    bool suivante(TEntreeRepertoire& entree);

private:
    void ouvre_disque(std::unique_ptr<TEnumeration> enumeration, const std::string& dossier);

    TCopieParcours* copie;
    std::optional<TCopieParcours::TLecture> lecture;
    std::unique_ptr<TEnumeration> disque;
    std::optional<TCopieParcours::TEnregistrement> enregistrement;
};
