#include "platform/parcours/descente.h"

#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"
#include "platform/concurrence/pool_lecture.h"
#include "platform/parcours/enumeration_donnees.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>

struct TDescente::TNiveau {
    // The folder as the readers read it; for a folder that the copy gives,
    // null until one of its sub-folders must be read from the disk, then a
    // node that only names it (to open that sub-folder by the names).
    TLectureAvance::PNoeud noeud;
    // A folder that the copy gives: whether it was entered through a link
    // (its name is the end of the path text).
    bool lien = false;
    // Its entries as the copy keeps them.
    std::optional<TCopieParcours::TLecture> lecture;
    // Next entry of the folder read from the disk.
    std::uint32_t suivant = 0;
    // "." and ".." still to give.
    int points_restants = 0;
    TIdentite identite;
    // Length of the path text of the folder above.
    std::size_t longueur_texte = 0;
    // Records what the disk gives into the copy.
    std::unique_ptr<TCopieParcours::TEnregistrement> enregistrement;
    // Entered through a link or below a folder that was.
    bool sous_lien = false;
    // A wait given up: it gives no further entry.
    bool fini = false;
};

TDescente::TDescente(const std::string& dossier, TCopieParcours* copie, TRappelsDescente rappels)
    : rappels(std::move(rappels)), lecture(this->rappels.lecture_avance), copie(copie),
      copie_garnie(copie != nullptr && copie->dossiers() > 0), texte(dossier) {
    lecture.fixe_borne(this->rappels.octets_avance, this->rappels.suivi_octets);
    lecture.fixe_taille_voulue(this->rappels.taille_voulue);
    // The names of the starting folder are not read when the copy may hold
    // it; whether it does is known once its identity is (demarre).
    depart = lecture.depart(dossier, !copie_garnie);
}

TDescente::~TDescente() = default;

std::size_t TDescente::profondeur() const {
    return niveaux.empty() ? 0 : niveaux.size() - 1;
}

// The starting folder, read: the first level. False when the wait was
// given up or the folder could not be opened.
bool TDescente::demarre() {
    demarree = true;
    if (!lecture.attend(depart, rappels.attente)) {
        return false;
    }
    std::optional<TCopieParcours::TLecture> gardee;
    if (copie_garnie && TLectureAvance::lu(depart).erreur == 0) {
        gardee = copie->lecture(texte, TLectureAvance::lu(depart).identite);
        // Another folder under the same text: its names are read after all.
        if (!gardee) {
            depart = lecture.depart(texte, true);
            if (!lecture.attend(depart, rappels.attente)) {
                return false;
            }
        }
    }
    const TDossierLu& lu = TLectureAvance::lu(depart);
    chemin = lu.ancetres;
    signale(lu, texte);
    if (lu.erreur != 0) {
        return false;
    }
    sans_descente = lu.sans_fichiers;
    TNiveau niveau;
    niveau.noeud = depart;
    niveau.identite = lu.identite;
    niveau.lecture = gardee;
    // Windows gives "." and ".." everywhere but at a drive's root.
    niveau.points_restants = niveau.lecture || lu.racine_lecteur ? 0 : 2;
    // A folder whose sub-folders are not entered is no folder for the copy:
    // a later mask reaching it by its name must look at its file system.
    if (copie != nullptr && !niveau.lecture && !sans_descente) {
        niveau.enregistrement =
            std::make_unique<TCopieParcours::TEnregistrement>(*copie, texte, lu.identite);
    }
    niveaux.push_back(std::move(niveau));
    lecture.entre(depart);
    return true;
}

void TDescente::signale(const TDossierLu& lu, const std::string& texte_dossier) {
    const int erreur = lu.erreur != 0 ? lu.erreur : lu.erreur_en_cours;
    if ((lu.echec || (erreur != 0 && echec_de_volume(erreur))) && rappels.echec_volume) {
        rappels.echec_volume(texte_dossier);
    }
}

bool TDescente::suivante(TEntreeRepertoire& entree) {
    bool passee = false;
    return suivante(entree, TTamis{}, passee);
}

bool TDescente::suivante_lue(TEntreeRepertoire& entree, const TTamis& tamis, bool& passee) {
    passee = false;
    if (!demarree && !demarre()) {
        return false;
    }
    if (niveaux.empty()) {
        return false;
    }
    TNiveau& niveau = niveaux.back();
    if (niveau.fini) {
        return false;
    }
    if (niveau.lecture) {
        return niveau.lecture->suivante(entree, tamis, passee);
    }
    bool donnee = false;
    if (niveau.points_restants > 0) {
        entree.nom.assign(niveau.points_restants == 2 ? "." : "..");
        --niveau.points_restants;
        entree.attributs = attr_repertoire | attr_cache;
        entree.taille = 0;
        // Nobody descends into these.
        entree.identite = TIdentite{};
        entree.lien = false;
        entree.examinee = true;
        donnee = true;
    } else {
        TDossierLu& lu = TLectureAvance::lu_modifiable(niveau.noeud);
        if (niveau.suivant - lu.premier >= lu.entrees.size() && lu.suite) {
            // A large folder comes in parts: the next one.
            const bool deja_signale = lu.erreur_en_cours != 0 || lu.echec;
            if (!lecture.attend_suite(niveau.noeud, rappels.attente)) {
                // Given up: nothing more of it, and the copy does not keep
                // a folder it has not seen whole.
                lu.suite = false;
                niveau.enregistrement.reset();
            } else if (!deja_signale) {
                signale(lu, texte);
            }
            if (lu.echec) {
                niveau.enregistrement.reset(); // not seen whole
            }
        }
        if (niveau.suivant - lu.premier < lu.entrees.size()) {
            const std::uint32_t indice = niveau.suivant++;
            // Each entry is handed out once: its name moves out.
            entree = std::move(lu.entrees[indice - lu.premier]);
            lecture.passe(indice);
            donnee = true;
        }
    }
    if (!donnee) {
        // Every entry given: the copy keeps the folder.
        if (niveau.enregistrement) {
            niveau.enregistrement->termine();
            niveau.enregistrement.reset();
        }
        return false;
    }
    return true;
}

bool TDescente::suivante(TEntreeRepertoire& entree, const TTamis& tamis, bool& passee) {
    for (;;) {
        if (!suivante_lue(entree, tamis, passee)) {
            return false;
        }
        TNiveau& niveau = niveaux.back();
        if (!passee && !entree.examinee &&
            (tamis.sans_interet == nullptr ||
             !tamis.sans_interet(entree.nom, entree.attributs, tamis.contexte))) {
            const int examen = examine_tard(entree);
            if (examen < 0) {
                // Given up: nothing more of this folder, and the copy does
                // not keep a folder it has not seen whole.
                niveau.fini = true;
                niveau.enregistrement.reset();
                if (!niveau.lecture) {
                    lecture.passe(std::numeric_limits<std::uint32_t>::max());
                }
                return false;
            }
            if (examen == 0) {
                continue; // gone since its folder was read: not given
            }
        }
        // A folder given by the copy records nothing.
        if (!niveau.lecture && niveau.enregistrement && !passee) {
            niveau.enregistrement->ajoute(entree);
        }
        return true;
    }
}

int TDescente::examine_tard(TEntreeRepertoire& entree) {
    struct TExamen {
        std::string dossier;
        std::string nom; // the type byte, the host name, its NUL
        TEntreeRepertoire entree;
        int donnee = 1;
    };
    const auto resolu = resout_chemin(texte);
    if (!resolu) {
        // No drive leads to it any more: a file that cannot be examined.
        entree.taille = 0;
        entree.examinee = true;
        return 1;
    }
    auto examen = std::make_shared<TExamen>();
    examen->dossier = resolu->hote;
    examen->nom.push_back(static_cast<char>(DT_REG));
    examen->nom += nom_vers_hote(entree.nom);
    examen->nom.push_back('\0');
    examen->entree = entree;
    const std::uint64_t volume = volume_du_chemin(examen->dossier);
    const bool fait = execute_en_fond(
        [examen] {
            // A file that cannot be examined is an empty file, whatever
            // fails on the way (as its reader's examination would give it).
            examen->entree.taille = 0;
            examen->entree.examinee = true;
            const int fd = open(examen->dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                // Its folder gone: so is the entry.
                examen->donnee = errno == ENOENT || errno == ENOTDIR ? 0 : 1;
                return;
            }
            int erreur = 0;
            try {
                examen->donnee =
                    examine_fichier(fd, examen->nom.c_str() + 1, examen->entree, erreur);
            } catch (...) {
                examen->donnee = 1;
            }
            close(fd);
        },
        rappels.attente, true, volume);
    if (!fait) {
        return -1;
    }
    if (examen->donnee != 0) {
        entree = std::move(examen->entree);
    }
    return examen->donnee;
}

// Identity checks before the sub-folder is read: never a folder on the way
// down, a folder below a link at most once per walk.
bool TDescente::descente_permise(const TEntreeRepertoire& entree, bool& sous_lien) {
    if (sans_descente || std::find(chemin.begin(), chemin.end(), entree.identite) != chemin.end()) {
        return false;
    }
    // Below a link every folder counts as reached through it: a folder is
    // walked once by its own path and at most once through links, however
    // many links lead into the tree above it.
    sous_lien = entree.lien || niveaux.back().sous_lien;
    return !sous_lien ||
           par_lien.insert({entree.identite.peripherique, entree.identite.inode}).second;
}

// Identity checks once it is read, done by its reader: the folder opened
// is the one examined, or the volume mounted on the automount point
// examined (a name replaced by a link meanwhile is listed but not entered);
// such a volume is no more entered than any folder when it is on the way
// down; and it does not lie on a file system without user files, which is
// looked at only where the device changes.
bool TDescente::dossier_attendu(const TEntreeRepertoire& entree, const TDossierLu& lu) const {
    if (lu.erreur != 0 || !lu.examine) {
        return false;
    }
    if (!(lu.identite == entree.identite) &&
        std::find(chemin.begin(), chemin.end(), lu.identite) != chemin.end()) {
        return false;
    }
    return lu.identite.peripherique == niveaux.back().identite.peripherique || !lu.sans_fichiers;
}

bool TDescente::descend(const TEntreeRepertoire& entree) {
    if (niveaux.empty()) {
        return false;
    }
    bool sous_lien = false;
    if (!descente_permise(entree, sous_lien)) {
        return false;
    }
    TNiveau& parent = niveaux.back();
    const std::size_t longueur_texte = texte.size();
    texte += '\\';
    texte += entree.nom;
    TNiveau niveau;
    niveau.identite = entree.identite;
    niveau.longueur_texte = longueur_texte;
    TIdentite ouverte = entree.identite;
    niveau.sous_lien = sous_lien;
    // The copy holds only folders that this run opened and found on a file
    // system with user files: they are entered without the disk.
    if (copie != nullptr) {
        // From a kept folder to a kept sub-folder by its number; else by the
        // path text, which a copy still empty when the walk began cannot hold.
        const std::uint32_t numero =
            parent.lecture ? parent.lecture->enfant() : TCopieParcours::aucun;
        if (numero != TCopieParcours::aucun) {
            niveau.lecture = copie->lecture(numero);
            // The next kept folders the walk enters: the sibling after this
            // one, and this one's first sub-folder.
            copie->prepare(parent.lecture->prochain_enfant());
            copie->prepare(niveau.lecture->prochain_enfant());
        } else if (copie_garnie) {
            // The copy's folder of this text must be the one examined, as
            // the disk's would be.
            niveau.lecture = copie->lecture(texte, entree.identite);
            if (niveau.lecture && parent.enregistrement) {
                parent.enregistrement->lie(niveau.lecture->numero());
            }
        }
    }
    if (niveau.lecture) {
        // Walked from memory: nothing to ask of the readers.
        niveau.lien = entree.lien;
    } else {
        TLectureAvance::PNoeud noeud =
            parent.lecture
                ? lecture.autre(noeud_de(niveaux.size() - 1, longueur_texte),
                                nom_vers_hote(entree.nom), entree.lien, false, entree.identite)
                : lecture.enfant(parent.noeud, parent.suivant - 1);
        // Nothing is given of a folder that was not read.
        if (!noeud || !lecture.attend(noeud, rappels.attente)) {
            texte.resize(longueur_texte);
            return false;
        }
        const TDossierLu& lu = TLectureAvance::lu(noeud);
        signale(lu, texte);
        // Opened before a volume was mounted over it (or over a folder
        // above it), it would give entries that its path no longer reaches.
        if (!dossier_attendu(entree, lu) ||
            (niveaux.size() < TLectureAvance::niveaux_verifies &&
             !lecture.toujours_accessible(noeud, rappels.attente))) {
            texte.resize(longueur_texte);
            return false;
        }
        // An automount point: the volume's root takes its place on the way
        // down.
        ouverte = lu.identite;
        niveau.identite = ouverte;
        niveau.noeud = std::move(noeud);
        niveau.points_restants = 2;
        if (copie != nullptr) {
            niveau.enregistrement = std::make_unique<TCopieParcours::TEnregistrement>(
                *copie, texte, entree.identite, parent.enregistrement.get());
        }
        lecture.entre(niveau.noeud);
    }
    niveaux.push_back(std::move(niveau));
    chemin.push_back(ouverte);
    return true;
}

void TDescente::remonte() {
    texte.resize(niveaux.back().longueur_texte);
    // The readers follow the levels they read, not those of the copy.
    const bool lu = !niveaux.back().lecture;
    niveaux.pop_back();
    chemin.pop_back();
    if (lu) {
        lecture.sort();
    }
    // Back in a folder whose entries were read before the walk went down:
    // its path must still lead to it, or its next entries would be listed
    // under a path that reaches something else (the folder renamed, moved,
    // or replaced by a link meanwhile). Then it gives no further entry;
    // moved into a folder the walk has yet to read, it is listed there,
    // under its new path. A folder given by the copy was checked when the
    // disk gave it.
    TNiveau& niveau = niveaux.back();
    if (niveaux.size() > TLectureAvance::niveaux_verifies || niveau.lecture || !niveau.noeud) {
        return;
    }
    TDossierLu& dossier = TLectureAvance::lu_modifiable(niveau.noeud);
    if (niveau.suivant - dossier.premier >= dossier.entrees.size() && !dossier.suite) {
        return;
    }
    bool mene = false;
    bool parti = false;
    lecture.verifie_chemin(niveau.noeud, rappels.attente, mene, parti);
    if (parti && rappels.echec_volume) {
        // Its volume went away with the rest of its entries.
        rappels.echec_volume(texte);
    }
    if (!mene) {
        niveau.suivant = static_cast<std::uint32_t>(dossier.premier + dossier.entrees.size());
        dossier.suite = false;
        niveau.points_restants = 0;
        niveau.enregistrement.reset();
        lecture.passe(std::numeric_limits<std::uint32_t>::max());
    }
}

// The node of level `indice`, made for the levels the copy gave (from the
// nearest level above that has one) when a sub-folder must be read below
// them.
const TLectureAvance::PNoeud& TDescente::noeud_de(std::size_t indice, std::size_t longueur) {
    std::size_t haut = indice;
    while (!niveaux[haut].noeud) {
        --haut; // the starting level always has its node
    }
    for (std::size_t k = haut + 1; k <= indice; ++k) {
        TNiveau& niveau = niveaux[k];
        // Its name: its path text after the text of the folder above.
        const std::size_t debut = niveau.longueur_texte + 1;
        const std::size_t fin = k + 1 < niveaux.size() ? niveaux[k + 1].longueur_texte : longueur;
        niveau.noeud =
            lecture.autre(niveaux[k - 1].noeud, nom_vers_hote(texte.substr(debut, fin - debut)),
                          niveau.lien, true, niveau.identite);
    }
    return niveaux[indice].noeud;
}
