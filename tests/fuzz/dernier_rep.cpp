// The last-directory reader on any file content: at most the first line,
// within the bytes read, never past them.
#include "memory/dernier_rep.h"
#include "platform/chemins/chemins.h"
#include "platform/systeme/fichiers_texte.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void verifie(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A folder of this process for the file, made once.
const std::string& dossier() {
    static const std::string chemin = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string modele =
            std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/korvex-fuzz-XXXXXX";
        verifie(mkdtemp(modele.data()) != nullptr);
        return modele;
    }();
    return chemin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string contenu(reinterpret_cast<const char*>(octets), taille);
    const std::string hote = dossier() + "/~korvex.rep";
    FILE* f = std::fopen(hote.c_str(), "wb");
    verifie(f != nullptr);
    verifie(std::fwrite(contenu.data(), 1, contenu.size(), f) == contenu.size());
    verifie(std::fclose(f) == 0);

    const std::string ligne =
        premiere_ligne_lecture(chemin_windows(dossier()), suffixe_dernier_rep);
    verifie(ligne.size() <= taille_lue_maximum);
    verifie(contenu.compare(0, ligne.size(), ligne) == 0);
    verifie(ligne.find_first_of("\r\x1A") == std::string::npos);
    // The line ends where the content says, or is no line at all.
    if (!ligne.empty() && ligne.size() < contenu.size()) {
        verifie(contenu[ligne.size()] == '\r' || contenu[ligne.size()] == '\x1A');
    }
    return 0;
}
