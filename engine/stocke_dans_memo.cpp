// The recursive walk of one folder for one mask.
#include "engine/TMoteur.h"
#include "engine/fichier_retenu.h"

#include <algorithm>

void TMoteur::_stocke_dans_memo(const std::string& dossier_recu, const std::string& masque,
                                int niveau) {
    _stocke_dans_memo(dossier_recu, masque, niveau, nullptr);
}

void TMoteur::_stocke_dans_memo(const std::string& dossier_recu, const std::string& masque,
                                int niveau, TCopieParcours* copie) {
    std::string dossier = dossier_recu;
    if (!dossier.empty() && dossier.back() == '\\') {
        dossier.pop_back();
    }
    // The folders above the starting one count as "on the way down": a link
    // back to any of them would make the walk loop.
    std::vector<TIdentite> chemin = identites_ancetres(dossier);
    TSourceEntrees source(copie, dossier);
    parcourt(source, dossier, masque, niveau, chemin);
}

void TMoteur::parcourt(TSourceEntrees& source, const std::string& dossier,
                       const std::string& masque, int niveau, std::vector<TIdentite>& chemin) {
    TEntreeRepertoire entree;
    bool encore = source.suivante(entree);
    // The limit is tested before each entry: the entry that reaches it is
    // finished, then every level stops before its next one.
    while (encore && etat.nb_fichiers < nb_fichiers_maximum) {
        if (entree.nom != "." && entree.nom != "..") {
            if (fichier_retenu(entree, masque, reglages)) {
                stocke_ligne(dossier, entree, niveau);
            }
            // A folder is walked whatever the filter said of it.
            if ((entree.attributs & attr_repertoire) != 0 && reglages.sous_rep_recursif() > 0 &&
                std::find(chemin.begin(), chemin.end(), entree.identite) == chemin.end()) {
                chemin.push_back(entree.identite);
                const std::string chemin_sous_dossier = dossier + "\\" + entree.nom;
                TSourceEntrees sous_dossier(source, entree.nom, chemin_sous_dossier);
                parcourt(sous_dossier, chemin_sous_dossier, masque, niveau + 1, chemin);
                chemin.pop_back();
            }
        }
        encore = source.suivante(entree);
        // Every handler of the window may run here, between two entries; the
        // stop request is the one way they reach this walk.
        sorties.traite_evenements();
        if (etat.arret_demande) {
            break;
        }
        ++etat.nb_entrees;
        if (etat.nb_entrees % 20 == 0) {
            sorties.Label13(std::to_string(etat.nb_entrees));
        }
    }
}
