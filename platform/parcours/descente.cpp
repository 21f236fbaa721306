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
    // Where its entries come from.
    std::unique_ptr<TSource> source;
    // The folder as the readers read it; for a folder that the copy gives,
    // null until one of its sub-folders must be read from the disk, then a
    // node that only names it (to open that sub-folder by the names).
    TLectureAvance::PNoeud noeud;
    // A folder that the copy gives: whether it was entered through a link
    // (its name is the end of the path text).
    bool lien = false;
    TIdentite identite;
    // Length of the path text of the folder above.
    std::size_t longueur_texte = 0;
    // Entered through a link or below a folder that was.
    bool sous_lien = false;
    // A wait given up: it gives no further entry.
    bool fini = false;
};

// A folder's entries, from the disk or from the copy.
struct TDescente::TSource {
    virtual ~TSource() = default;
    // The next entry as it holds it, examined or not; false once none is
    // left.
    virtual bool suivante(TDescente& d, TNiveau& niveau, TEntreeRepertoire& entree,
                          const TTamis& tamis, bool& passee) = 0;
    // `entree`, from suivante(), is given to the walker.
    virtual void donnee(const TEntreeRepertoire& entree) = 0;
    // A wait was given up: nothing more of the folder is wanted.
    virtual void abandonne(TDescente& d) = 0;
    // The sub-folder it last gave, as the copy keeps it
    // (TCopieParcours::aucun when the copy does not hold it by number).
    virtual std::uint32_t enfant_garde() = 0;
    // The next sub-folder the copy keeps after it, or TCopieParcours::aucun.
    virtual std::uint32_t prochain_enfant() = 0;
    // What records the folder into the copy; null when nothing does.
    virtual TCopieParcours::TEnregistrement* enregistrement() = 0;
    // The node, asked of the readers, of the sub-folder `entree` it last
    // gave, whose level's path text is `longueur` long.
    virtual TLectureAvance::PNoeud noeud_enfant(TDescente& d, const TEntreeRepertoire& entree,
                                                std::size_t longueur) = 0;
    // The walk leaves the folder.
    virtual void quitte(TDescente& d) = 0;
    // The walk is back in the folder from one of its sub-folders, at level
    // `nombre` (levels counted from 1).
    virtual void revient(TDescente& d, TNiveau& niveau, std::size_t nombre) = 0;
};

// A folder read from the disk by the readers, recorded into the copy.
struct TDescente::TSourceDisque : TSource {
    // Next entry of the folder.
    std::uint32_t suivant = 0;
    // "." and ".." still to give.
    int points_restants = 0;
    // Records what the disk gives into the copy.
    std::unique_ptr<TCopieParcours::TEnregistrement> enregistre;

    bool suivante(TDescente& d, TNiveau& niveau, TEntreeRepertoire& entree, const TTamis& tamis,
                  bool& passee) override;
    void donnee(const TEntreeRepertoire& entree) override {
        if (enregistre) {
            enregistre->ajoute(entree);
        }
    }
    void abandonne(TDescente& d) override {
        // The copy does not keep a folder it has not seen whole.
        enregistre.reset();
        d.lecture.passe(std::numeric_limits<std::uint32_t>::max());
    }
    std::uint32_t enfant_garde() override { return TCopieParcours::aucun; }
    std::uint32_t prochain_enfant() override { return TCopieParcours::aucun; }
    TCopieParcours::TEnregistrement* enregistrement() override { return enregistre.get(); }
    TLectureAvance::PNoeud noeud_enfant(TDescente& d, const TEntreeRepertoire&,
                                        std::size_t) override {
        return d.lecture.enfant(d.niveaux.back().noeud, suivant - 1);
    }
    void quitte(TDescente& d) override { d.lecture.sort(); }
    void revient(TDescente& d, TNiveau& niveau, std::size_t nombre) override;
};

// A folder that the copy gives: nothing is asked of the readers for it.
struct TDescente::TSourceCopie : TSource {
    explicit TSourceCopie(TCopieParcours::TLecture lecture) : lecture(std::move(lecture)) {}
    // Its entries as the copy keeps them.
    TCopieParcours::TLecture lecture;

    bool suivante(TDescente&, TNiveau&, TEntreeRepertoire& entree, const TTamis& tamis,
                  bool& passee) override {
        return lecture.suivante(entree, tamis, passee);
    }
    // A folder given by the copy records nothing.
    void donnee(const TEntreeRepertoire&) override {}
    void abandonne(TDescente&) override {}
    std::uint32_t enfant_garde() override { return lecture.enfant(); }
    std::uint32_t prochain_enfant() override { return lecture.prochain_enfant(); }
    TCopieParcours::TEnregistrement* enregistrement() override { return nullptr; }
    TLectureAvance::PNoeud noeud_enfant(TDescente& d, const TEntreeRepertoire& entree,
                                        std::size_t longueur) override {
        return d.lecture.autre(d.noeud_de(d.niveaux.size() - 1, longueur),
                               nom_vers_hote(entree.nom), entree.lien, false, entree.identite);
    }
    // The readers follow the levels they read, not those of the copy.
    void quitte(TDescente&) override {}
    // Its entries were checked when the disk gave them.
    void revient(TDescente&, TNiveau&, std::size_t) override {}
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
    if (gardee) {
        niveau.source = std::make_unique<TSourceCopie>(std::move(*gardee));
    } else {
        auto disque = std::make_unique<TSourceDisque>();
        // Windows gives "." and ".." everywhere but at a drive's root.
        disque->points_restants = lu.racine_lecteur ? 0 : 2;
        // A folder whose sub-folders are not entered is no folder for the
        // copy: a later mask reaching it by its name must look at its file
        // system.
        if (copie != nullptr && !sans_descente) {
            disque->enregistre =
                std::make_unique<TCopieParcours::TEnregistrement>(*copie, texte, lu.identite);
        }
        niveau.source = std::move(disque);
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
    return niveau.source->suivante(*this, niveau, entree, tamis, passee);
}

bool TDescente::TSourceDisque::suivante(TDescente& d, TNiveau& niveau, TEntreeRepertoire& entree,
                                        const TTamis&, bool&) {
    bool donnee = false;
    if (points_restants > 0) {
        entree.nom.assign(points_restants == 2 ? "." : "..");
        --points_restants;
        entree.attributs = attr_repertoire | attr_cache;
        entree.taille = 0;
        // Nobody descends into these.
        entree.identite = TIdentite{};
        entree.lien = false;
        entree.examinee = true;
        donnee = true;
    } else {
        TDossierLu& lu = TLectureAvance::lu_modifiable(niveau.noeud);
        if (suivant - lu.premier >= lu.entrees.size() && lu.suite) {
            // A large folder comes in parts: the next one.
            const bool deja_signale = lu.erreur_en_cours != 0 || lu.echec;
            if (!d.lecture.attend_suite(niveau.noeud, d.rappels.attente)) {
                // Given up: nothing more of it, and the copy does not keep
                // a folder it has not seen whole.
                lu.suite = false;
                enregistre.reset();
            } else if (!deja_signale) {
                d.signale(lu, d.texte);
            }
            if (lu.echec) {
                enregistre.reset(); // not seen whole
            }
        }
        if (suivant - lu.premier < lu.entrees.size()) {
            const std::uint32_t indice = suivant++;
            // Each entry is handed out once: its name moves out.
            entree = std::move(lu.entrees[indice - lu.premier]);
            d.lecture.passe(indice);
            donnee = true;
        }
    }
    if (!donnee) {
        // Every entry given: the copy keeps the folder.
        if (enregistre) {
            enregistre->termine();
            enregistre.reset();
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
                niveau.source->abandonne(*this);
                return false;
            }
            if (examen == 0) {
                continue; // gone since its folder was read: not given
            }
        }
        if (!passee) {
            niveau.source->donnee(entree);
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
        const std::uint32_t numero = parent.source->enfant_garde();
        if (numero != TCopieParcours::aucun) {
            auto gardee = std::make_unique<TSourceCopie>(copie->lecture(numero));
            // The next kept folders the walk enters: the sibling after this
            // one, and this one's first sub-folder.
            copie->prepare(parent.source->prochain_enfant());
            copie->prepare(gardee->lecture.prochain_enfant());
            niveau.source = std::move(gardee);
        } else if (copie_garnie) {
            // The copy's folder of this text must be the one examined, as
            // the disk's would be.
            std::optional<TCopieParcours::TLecture> gardee = copie->lecture(texte, entree.identite);
            if (gardee) {
                if (TCopieParcours::TEnregistrement* enregistrement =
                        parent.source->enregistrement()) {
                    enregistrement->lie(gardee->numero());
                }
                niveau.source = std::make_unique<TSourceCopie>(std::move(*gardee));
            }
        }
    }
    if (niveau.source) {
        // Walked from memory: nothing to ask of the readers.
        niveau.lien = entree.lien;
    } else {
        TLectureAvance::PNoeud noeud = parent.source->noeud_enfant(*this, entree, longueur_texte);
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
        auto disque = std::make_unique<TSourceDisque>();
        disque->points_restants = 2;
        if (copie != nullptr) {
            disque->enregistre = std::make_unique<TCopieParcours::TEnregistrement>(
                *copie, texte, entree.identite, parent.source->enregistrement());
        }
        niveau.source = std::move(disque);
        lecture.entre(niveau.noeud);
    }
    niveaux.push_back(std::move(niveau));
    chemin.push_back(ouverte);
    return true;
}

void TDescente::remonte() {
    texte.resize(niveaux.back().longueur_texte);
    std::unique_ptr<TSource> quittee = std::move(niveaux.back().source);
    niveaux.pop_back();
    chemin.pop_back();
    quittee->quitte(*this);
    quittee.reset();
    niveaux.back().source->revient(*this, niveaux.back(), niveaux.size());
}

// Back in a folder whose entries were read before the walk went down: its
// path must still lead to it, or its next entries would be listed under a
// path that reaches something else (the folder renamed, moved, or replaced
// by a link meanwhile). Then it gives no further entry; moved into a folder
// the walk has yet to read, it is listed there, under its new path.
void TDescente::TSourceDisque::revient(TDescente& d, TNiveau& niveau, std::size_t nombre) {
    if (nombre > TLectureAvance::niveaux_verifies || !niveau.noeud) {
        return;
    }
    TDossierLu& dossier = TLectureAvance::lu_modifiable(niveau.noeud);
    if (suivant - dossier.premier >= dossier.entrees.size() && !dossier.suite) {
        return;
    }
    bool mene = false;
    bool parti = false;
    d.lecture.verifie_chemin(niveau.noeud, d.rappels.attente, mene, parti);
    if (parti && d.rappels.echec_volume) {
        // Its volume went away with the rest of its entries.
        d.rappels.echec_volume(d.texte);
    }
    if (!mene) {
        suivant = static_cast<std::uint32_t>(dossier.premier + dossier.entrees.size());
        dossier.suite = false;
        points_restants = 0;
        enregistre.reset();
        d.lecture.passe(std::numeric_limits<std::uint32_t>::max());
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
