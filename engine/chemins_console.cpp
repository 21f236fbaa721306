#include "engine/chemins_console.h"

#include "platform/chemins/lecteurs.h"
#include "platform/systeme/fichiers_texte.h"
#include "platform/systeme/place_memoire.h"
#include "platform/systeme/requetes.h"

#include <algorithm>
#include <optional>

namespace {

char lettre_de(const std::string& texte_windows) {
    return static_cast<char>(texte_windows[0] & ~0x20);
}

// A Linux path, relative ones from the working folder `travail`.
std::string chemin_hote_absolu(const std::string& argument, const std::string& travail) {
    return !argument.empty() && argument[0] == '/' ? argument : travail + "/" + argument;
}

// Refuses a Windows path text whose drive the window does not show, before
// any walk: a letter the window does not show would otherwise be a folder
// that "does not exist", or the catalogue a file of that very name in the
// working folder.
void verifie_lecteur(const std::string& argument, const std::vector<TLecteur>& lecteurs,
                     const std::string& debut) {
    const char lettre = lettre_de(argument);
    if (std::any_of(lecteurs.begin(), lecteurs.end(),
                    [lettre](const TLecteur& l) { return l.lettre == lettre; })) {
        return;
    }
    std::string connus;
    for (const TLecteur& l : lecteurs) {
        connus += (connus.empty() ? "" : ", ") + std::string{l.lettre, ':'};
    }
    throw TErreurUsage(debut + "le lecteur " + std::string{lettre, ':'} + " n'existe pas : « " +
                       argument + " » (lecteurs : " + connus + ")");
}

// Drive C: is the root, on every machine.
const std::vector<TLecteur>& lecteur_c() {
    static const std::vector<TLecteur> c{{'C', "/", "/"}};
    return c;
}

// The drives an argument needs: none for a host path or drive C:.
const std::vector<TLecteur>& lecteurs_pour(const std::string& argument) {
    return est_texte_windows(argument) && lettre_de(argument) != 'C' ? lecteurs_de_la_fenetre()
                                                                     : lecteur_c();
}

} // namespace

bool est_texte_windows(const std::string& argument) {
    const auto lettre = static_cast<unsigned char>(argument.empty() ? 0 : argument[0]);
    return argument.size() >= 2 &&
           ((lettre >= 'A' && lettre <= 'Z') || (lettre >= 'a' && lettre <= 'z')) &&
           argument[1] == ':' &&
           (argument.size() == 2 || argument[2] == '\\' || argument[2] == '/');
}

std::string dossier_windows_parmi(const std::string& argument, const std::string& rep_travail,
                                  const std::vector<TLecteur>& lecteurs) {
    if (!est_texte_windows(argument)) {
        return chemin_windows(chemin_hote_absolu(argument, rep_travail));
    }
    verifie_lecteur(argument, lecteurs, "");
    // The text the window shows: its letter in capitals, "\" between names,
    // "." and ".." resolved, a drive's root alone keeping its backslash.
    std::string texte{lettre_de(argument), ':'};
    const auto parties = parties_du_chemin(std::string_view(argument).substr(2), "\\/");
    for (const auto partie : parties) {
        texte += '\\';
        texte += partie;
    }
    if (parties.empty()) {
        texte += '\\';
    }
    return texte;
}

std::string fichier_sortie_parmi(const std::string& argument, const std::string& rep_travail,
                                 const std::vector<TLecteur>& lecteurs) {
    if (!est_texte_windows(argument)) {
        return chemin_hote_absolu(argument, rep_travail);
    }
    verifie_lecteur(argument, lecteurs, "--sortie : ");
    const std::optional<TCheminResolu> resolu = resout_parmi(argument, lecteurs);
    // Its drive is known: only a NUL byte, which no argument holds, names
    // nothing.
    return resolu ? resolu->hote : chemin_hote_absolu(argument, rep_travail);
}

const std::vector<TLecteur>& lecteurs_de_la_fenetre() {
    // Looked at once per process: a command line of thousands of folders
    // reads the mount table and the shares once, and every argument is
    // resolved among the same drives.
    static const std::vector<TLecteur> lecteurs = [] {
        // The window's own way to its files (TEnregistrements::retrouve),
        // on drive C: like every program path: no drive is looked at
        // before the letters are given.
        const TPlaceDernierRep place = place_dernier_rep(rep_du_programme(chemin_programme()));
        retient_texte_lettres(std::string(), lit_premiere_ligne(place.dossier + suffixe_lettres));
        return liste_lecteurs();
    }();
    return lecteurs;
}

std::string dossier_windows(const std::string& argument, const std::string& rep_travail) {
    return dossier_windows_parmi(argument, rep_travail, lecteurs_pour(argument));
}

std::string fichier_sortie(const std::string& argument, const std::string& rep_travail) {
    return fichier_sortie_parmi(argument, rep_travail, lecteurs_pour(argument));
}
