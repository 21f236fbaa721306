// The recursive walk of one folder for one mask.
#include "engine/TMoteur.h"
#include "engine/fichier_retenu.h"
#include "platform/parcours/descente.h"

#include <algorithm>
#include <utility>
#include <vector>

// The walk keeps one path text, lengthened on the way down and cut back on
// the way up, and the way down itself holds what each level needs: memory
// grows with the length of the current path, and no depth exhausts the
// stack.
void TMoteur::_stocke_dans_memo(const std::string& dossier_recu, const std::string& masque,
                                int niveau) {
    _stocke_dans_memo(dossier_recu, masque, niveau, nullptr);
}

void TMoteur::_stocke_dans_memo(const std::string& dossier_recu, const std::string& masque,
                                int niveau, TCopieParcours* copie) {
    _stocke_dans_memo(dossier_recu, masque, niveau, copie, {masque});
}

void TMoteur::_stocke_dans_memo(const std::string& dossier_recu, const std::string& masque,
                                int niveau, TCopieParcours* copie,
                                const std::vector<std::string>& masques) {
    std::string dossier = dossier_recu;
    if (!dossier.empty() && dossier.back() == '\\') {
        dossier.pop_back();
    }
    TRappelsDescente rappels;
    // While a folder is read, the window's events run, and a stop ends the
    // wait: nothing is given of a folder that was not read.
    rappels.attente = [this] {
        sorties.traite_evenements_pendant_lecture();
        return !etat.arret_demande;
    };
    rappels.echec_volume = [this](const std::string& texte) { note_illisible(texte); };
    // Nothing is read ahead for a walk that enters no sub-folder.
    rappels.lecture_avance = reglages.sous_rep_recursif() > 0 ? lecture_avance : 0;
    // A file's size serves only a line or the size floor: a file that no
    // mask of the run may list is not examined.
    rappels.taille_voulue = taille_voulue(masques);
    TDescente descente(dossier, copie, std::move(rappels));
    // Length of `dossier` in each folder above the current one.
    std::vector<std::size_t> longueurs;
    TEntreeRepertoire entree;
    // Entries of the run's copy that this mask turns away and that are no
    // folders are only stepped over, as every entry is, without their names.
    const TDescente::TTamis tamis{&entree_sans_interet, &masque, empreinte_masque(masque)};
    bool passee = false;
    bool encore = descente.suivante(entree, tamis, passee);
    for (;;) {
        // The limit is tested before each entry: the entry that reaches it
        // is finished, then every level stops before its next one.
        if (encore && etat.nb_fichiers < limite_fichiers) {
            if (!passee && !est_point_ou_points(entree.nom)) {
                if (fichier_retenu(entree, masque, reglages)) {
                    stocke_ligne(dossier, entree, niveau);
                }
                // A folder is walked whatever the filter said of it.
                if ((entree.attributs & attr_repertoire) != 0 && reglages.sous_rep_recursif() > 0 &&
                    descente.descend(entree)) {
                    longueurs.push_back(dossier.size());
                    dossier += '\\';
                    dossier += entree.nom;
                    ++niveau;
                    encore = descente.suivante(entree, tamis, passee);
                    continue;
                }
            }
        } else {
            // This folder is done: back to the entry of its parent that led
            // into it, whose step ends below.
            if (longueurs.empty()) {
                return;
            }
            descente.remonte();
            dossier.resize(longueurs.back());
            longueurs.pop_back();
            --niveau;
        }
        encore = descente.suivante(entree, tamis, passee);
        // Every handler of the window may run here, between two entries; the
        // stop request is the one way they reach this walk.
        sorties.traite_evenements();
        if (etat.arret_demande) {
            encore = false;
            continue;
        }
        ++etat.nb_entrees;
        if (etat.nb_entrees % 20 == 0) {
            sorties.Label13(std::to_string(etat.nb_entrees));
        }
    }
}

// Each folder once per run, in the order met: a later mask that meets it
// again counts nothing more.
void TMoteur::note_illisible(const std::string& texte) {
    auto& illisibles = etat.dossiers_illisibles;
    if (std::find(illisibles.begin(), illisibles.end(), texte) == illisibles.end()) {
        illisibles.push_back(texte);
    }
}
