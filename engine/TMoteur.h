#pragma once
// The catalogue engine: builds catalogue lines, walks folders and runs a
// whole processing run, reading its settings and writing its results through
// the two interfaces, so that it runs the same with or without a window.
//
// Everything runs on one thread. The walk lets pending events run after
// every entry, so any handler of the window, a second run included, may run
// nested inside a walk; the engine therefore keeps no state of its own
// between calls beyond the run state. What a run keeps of the disk lives in
// that run's call alone, so a run nested in another never sees the other's.
#include "engine/TEtatTraitement.h"
#include "engine/TReglages.h"
#include "engine/TSorties.h"
#include "platform/parcours/copie_parcours.h"
#include "platform/parcours/enumeration.h"
#include "platform/parcours/lecture_avance.h"

#include <cstdint>
#include <string>
#include <vector>

class TMoteur {
public:
    TMoteur(TEtatTraitement& etat, TReglages& reglages, TSorties& sorties)
        : etat(etat), reglages(reglages), sorties(sorties) {}

    // One retained entry: the size floor, or a numbered catalogue line in
    // Memo1. Raises TErreurConversion when Edit1 is not an integer.
    void stocke_ligne(const std::string& dossier, const TEntreeRepertoire& entree, int niveau);
    // Label28 from nb_fichiers and total_liste_ko.
    void affiche_total();

    // The recursive walk of one folder for one mask.
    void _stocke_dans_memo(const std::string& dossier, const std::string& masque, int niveau);
    // The same walk for a processing run: the folders `copie` holds are
    // walked from it, the others read from the disk and recorded into it.
    // Null: the disk alone.
    void _stocke_dans_memo(const std::string& dossier, const std::string& masque, int niveau,
                           TCopieParcours* copie);
    // The same, `masques` being every mask of the run (`masque` among
    // them): the readers examine only the files one of them may list, and
    // the copy keeps the others unexamined.
    void _stocke_dans_memo(const std::string& dossier, const std::string& masque, int niveau,
                           TCopieParcours* copie, const std::vector<std::string>& masques);

    // The processing run of "Traiter".
    void SpeedButton1Click();
    // Sorts Memo1 with the linguistic comparison.
    void trie_memo();
    // Copies the whole of Memo2, as it is now, to the clipboard.
    void Copierdanslepressepaier1Click();
    // The reset: empties the lists, the counters that span several runs.
    void SpeedButton_initialisationClick();

    // Folders read ahead at once by a walk (0: each read when entered).
    void fixe_lecture_avance(std::size_t dossiers) { lecture_avance = dossiers; }

    // Bytes that the copy of a run's folders may hold (0: every mask reads
    // the disk again).
    void fixe_borne_copie(std::size_t octets) { borne_copie = octets; }

    // The most entries a list holds since the last reset; the window keeps
    // nb_fichiers_maximum, a catalogue written to a file may hold more.
    void fixe_limite_fichiers(std::int32_t limite) { limite_fichiers = limite; }

private:
    // A folder whose volume failed, met by a walk.
    void note_illisible(const std::string& texte);

    TEtatTraitement& etat;
    TReglages& reglages;
    TSorties& sorties;
    std::size_t borne_copie = TCopieParcours::borne_par_defaut;
    std::size_t lecture_avance = TLectureAvance::fenetre_par_defaut;
    std::int32_t limite_fichiers = nb_fichiers_maximum;
};

// Pieces of the texts, exposed so that each rule can be checked on its own.

// The size text of an entry: " Ko", " Mo" or " Go" by the unit borders.
std::string texte_taille(std::uint64_t octets);
// A kibibyte amount divided by 1,000,000 with one decimal, halves rounded up,
// the locale's decimal separator.
std::string texte_go(std::uint64_t ko);
// "=LIEN_HYPERTEXTE(Bn&Cn&Dn&"\"&En&Fn)"
std::string formule_lien(int n);
// The summary message box of a run.
std::string message_resultat(const TEtatTraitement& etat, const std::string& edit1);
