/*
 * Gives a folder's entries either from a copy of an earlier walk, when that copy has the folder,
 * or from the disk. When a copy exists, the entries read from disk are recorded into it as they
 * pass.
 */
#include "engine/source_entrees.h"

TSourceEntrees::TSourceEntrees(TCopieParcours* copie_, const std::string& dossier) : copie(copie_) {
    if (copie != nullptr) {
        lecture = copie->lecture(dossier);
    }
    if (!lecture) {
        ouvre_disque(std::make_unique<TEnumeration>(dossier), dossier);
    }
}

TSourceEntrees::TSourceEntrees(TSourceEntrees& parent, const std::string& nom,
                               const std::string& dossier)
    : copie(parent.copie) {
    if (copie != nullptr) {
        lecture = copie->lecture(dossier);
    }
    if (lecture) {
        return;
    }
    // A parent read from the disk opens its sub-folder itself; one read
    // from the copy has nothing open, so the sub-folder is found by its path.
    ouvre_disque(parent.disque ? std::make_unique<TEnumeration>(*parent.disque, nom)
                               : std::make_unique<TEnumeration>(dossier),
                 dossier);
}

void TSourceEntrees::ouvre_disque(std::unique_ptr<TEnumeration> enumeration,
                                  const std::string& dossier) {
    disque = std::move(enumeration);
    if (copie != nullptr) {
        // Recording happens only when there is a copy to record into.
        enregistrement.emplace(*copie, dossier);
    }
}

bool TSourceEntrees::suivante(TEntreeRepertoire& entree) {
    if (lecture) {
        return lecture->suivante(entree);
    }
    // When the disk runs out, the recording is finished and dropped, so termine runs once. Each
    // entry is added only after it has been read.
    if (!disque->suivante(entree)) {
        if (enregistrement) {
            enregistrement->termine();
            enregistrement.reset();
        }
        return false;
    }
    if (enregistrement) {
        enregistrement->ajoute(entree);
    }
    return true;
}
