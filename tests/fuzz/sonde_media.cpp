// A video's header read from any bytes: the probe ends within its limits,
// never reads past its budget, and what it gives is well formed.
#include "platform/medias/sonde_media.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Any failed check aborts the process, which the fuzzing engine reports as a crash for the input
// that caused it.
void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// An empty language passes, since the loop has nothing to reject; otherwise at most 35 characters
// of ASCII letters, digits or hyphens, so "fr-CA" passes while "en_US" or an accented letter
// fails.
bool langue_admise(const std::string& langue) {
    if (langue.size() > 35) {
        return false;
    }
    for (const char c : langue) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-')) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    TSourceMemoire source(std::span(reinterpret_cast<const std::byte*>(octets), taille));
    TLimitesSonde limites;
    // A 256 KiB byte budget and two seconds; the check below holds the probe's reported spending
    // to that byte budget, even on input larger than it.
    limites.octets = 256 * 1024;
    limites.duree = std::chrono::milliseconds(2000);
    TDepenseSonde depense;
    const auto infos = sonde_media(source, limites, &depense);
    verifie(depense.octets <= limites.octets);
    if (!infos) {
        return 0;
    }
    // Each optional measure is either absent or strictly positive, and width and height are given
    // together or not at all.
    verifie(!infos->duree_ms || *infos->duree_ms > 0);
    verifie(infos->largeur.has_value() == infos->hauteur.has_value());
    verifie(!infos->largeur || (*infos->largeur > 0 && *infos->hauteur > 0));
    verifie(!infos->debit_bits_s || *infos->debit_bits_s > 0);
    for (const auto& piste : infos->pistes_audio) {
        verifie(piste.canaux >= 0);
        verifie(langue_admise(piste.langue));
    }
    for (const auto& langue : infos->langues_sous_titres) {
        verifie(langue_admise(langue));
    }
    return 0;
}
