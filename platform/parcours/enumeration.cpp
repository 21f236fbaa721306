#include "platform/parcours/enumeration.h"
#include "platform/parcours/enumeration_donnees.h"

#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned char majuscule(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Reads a host name as the name the system shows (see nom_vers_systeme):
// each backslash as the three bytes of its stand-in U+F05C, a U+F05C or
// U+F05D of the host name after the three bytes of U+F05D, so that the order
// is that of the names given out, and two host names never compare equal.
class TLecteurNom {
public:
    explicit TLecteurNom(const char* nom) : p(reinterpret_cast<const unsigned char*>(nom)) {}
    // The next byte; 0 at the end.
    unsigned char octet() {
        if (en_attente < attente.size() && attente[en_attente] != 0) {
            return attente[en_attente++];
        }
        if (*p == '\\') {
            ++p;
            attente = {0x81, 0x9C, 0, 0, 0, 0};
            en_attente = 0;
            return 0xEF;
        }
        if (p[0] == 0xEF && p[1] == 0x81 && (p[2] == 0x9C || p[2] == 0x9D)) {
            attente = {0x81, 0x9D, 0xEF, 0x81, p[2], 0};
            en_attente = 0;
            p += 3;
            return 0xEF;
        }
        return *p == 0 ? 0 : *p++;
    }

private:
    const unsigned char* p;
    // Bytes of the shown name still to give before the next host byte.
    std::array<unsigned char, 6> attente{};
    std::size_t en_attente = attente.size();
};

int compare_noms(const char* a, const char* b, bool plier) {
    TLecteurNom x(a);
    TLecteurNom y(b);
    for (;;) {
        unsigned char cx = x.octet();
        unsigned char cy = y.octet();
        if (plier) {
            cx = majuscule(cx);
            cy = majuscule(cy);
        }
        if (cx != cy) {
            return cx < cy ? -1 : 1;
        }
        if (cx == 0) {
            return 0;
        }
    }
}

// Names upper-cased (a-z only) compared byte by byte; names equal that way
// by their raw bytes, so that the order is total and every walk repeats.
bool avant(const char* a, const char* b) {
    const int plie = compare_noms(a, b, true);
    return plie != 0 ? plie < 0 : compare_noms(a, b, false) < 0;
}

TIdentite identite_de(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint32_t bit_cache(const char* nom) {
    return nom[0] == '.' ? attr_cache : 0;
}

void remplit_nom(std::string& nom, const char* nom_hote) {
    if (std::strpbrk(nom_hote, "\\\xEF") == nullptr) {
        nom.assign(nom_hote);
    } else {
        nom = nom_vers_systeme(nom_hote);
    }
}

} // namespace

TEnumeration::TDonnees::~TDonnees() {
    if (fd >= 0) {
        close(fd);
    }
}

// Reads the names of the folder open at `fd` in the order of the names as
// the system shows them. Only the names (and the type the folder gives for
// each) are read now; each entry is examined when it is fetched, so a
// folder costs one stat per entry and memory for its names alone. The names are read straight from
// the kernel into a buffer of this call: no directory stream stays allocated while a deep walk
// holds the folder open.
int lit_noms(TEnumeration::TDonnees& d, int fd) {
    int erreur = 0;
    if (fd < 0) {
        return erreur;
    }
    alignas(dirent64) char tampon[32768];
    for (;;) {
        const ssize_t lu = getdents64(fd, tampon, sizeof tampon);
        if (lu < 0 && errno == EINTR) {
            continue;
        }
        if (lu < 0) {
            erreur = errno; // the names read so far stay
        }
        if (lu <= 0) {
            break;
        }
        for (ssize_t position = 0; position < lu;) {
            const auto* e = reinterpret_cast<const dirent64*>(tampon + position);
            position += e->d_reclen;
            const char* nom = e->d_name;
            if (nom[0] == '.' && (nom[1] == 0 || (nom[1] == '.' && nom[2] == 0))) {
                continue;
            }
            d.noms.push_back(static_cast<char>(e->d_type));
            d.debuts.push_back(d.noms.size());
            d.noms.append(nom, std::strlen(nom) + 1);
        }
    }
    trie_noms(d);
    return erreur;
}

void trie_noms(TEnumeration::TDonnees& d) {
    const char* base = d.noms.data();
    std::sort(d.debuts.begin(), d.debuts.end(),
              [base](std::size_t a, std::size_t b) { return avant(base + a, base + b); });
}

std::atomic<TExamenEssai> examen_essai{nullptr};

namespace {

void signale_examen(const char* nom) {
    if (const TExamenEssai essai = examen_essai.load(std::memory_order_relaxed)) {
        essai(nom);
    }
}

// `entree` given as a file (its name already filled): no identity, no link.
void donne_fichier(TEntreeRepertoire& entree, const char* nom, std::uint64_t taille,
                   bool examinee) {
    entree.attributs = attr_archive | bit_cache(nom);
    entree.taille = taille;
    entree.identite = TIdentite{};
    entree.lien = false;
    entree.examinee = examinee;
}

// The examination of `nom` failed for `raison`. An entry gone since the
// names were read (deleted, renamed) is not given (0); a link that leads
// nowhere, or an entry that cannot be examined (no permission, link loop),
// is an empty file (1).
int examen_echoue(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur, int raison) {
    if (raison == ENOENT || raison == ENOTDIR) {
        struct stat st {};
        signale_examen(nom);
        if (fstatat(fd, nom, &st, AT_SYMLINK_NOFOLLOW) != 0 &&
            (errno == ENOENT || errno == ENOTDIR)) {
            return 0;
        }
    }
    erreur = raison;
    remplit_nom(entree.nom, nom);
    donne_fichier(entree, nom, 0, true);
    return 1;
}

// Examines the entry whole: its kind, its size, a folder's identity and
// whether a link leads to it.
int examine_entiere(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur) {
    bool lien = static_cast<unsigned char>(nom[-1]) == DT_LNK;
    struct stat st {};
    bool vu = false;
    if (static_cast<unsigned char>(nom[-1]) == DT_UNKNOWN) {
        // Some file systems do not say what an entry is: asked as it is
        // first, which answers for everything but a link.
        signale_examen(nom);
        if (fstatat(fd, nom, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return examen_echoue(fd, nom, entree, erreur, errno);
        }
        lien = S_ISLNK(st.st_mode);
        vu = !lien;
    }
    // Links are followed: a link stands for what it leads to.
    if (!vu) {
        signale_examen(nom);
        if (fstatat(fd, nom, &st, 0) != 0) {
            return examen_echoue(fd, nom, entree, erreur, errno);
        }
    }
    remplit_nom(entree.nom, nom);
    entree.taille = 0;
    entree.identite = TIdentite{};
    entree.lien = false;
    entree.examinee = true;
    if (S_ISDIR(st.st_mode)) {
        entree.attributs = attr_repertoire | bit_cache(nom);
        entree.identite = identite_de(st);
        entree.lien = lien;
    } else {
        entree.attributs = attr_archive | bit_cache(nom);
        if (S_ISREG(st.st_mode)) {
            entree.taille = static_cast<std::uint64_t>(st.st_size);
        }
    }
    return 1;
}

// examine_fichier(), `entree.nom` already filled.
int examine_fichier_nomme(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur) {
    struct statx stx {};
    signale_examen(nom);
    // As fstatat looks (links followed, no automount triggered), asking for
    // nothing the catalogue does not use: a network file system or a FUSE
    // one may answer a smaller question without a round trip.
    if (statx(fd, nom, AT_NO_AUTOMOUNT, STATX_TYPE | STATX_SIZE, &stx) != 0) {
        return examen_echoue(fd, nom, entree, erreur, errno);
    }
    if ((stx.stx_mask & STATX_TYPE) == 0 || S_ISDIR(stx.stx_mode)) {
        // Replaced by a folder since its name was read, or a kind left
        // unsaid: examined whole, identity included.
        return examine_entiere(fd, nom, entree, erreur);
    }
    donne_fichier(entree, nom,
                  S_ISREG(stx.stx_mode) && (stx.stx_mask & STATX_SIZE) != 0
                      ? static_cast<std::uint64_t>(stx.stx_size)
                      : 0,
                  true);
    return 1;
}

} // namespace

int examine_fichier(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur) {
    remplit_nom(entree.nom, nom);
    return examine_fichier_nomme(fd, nom, entree, erreur);
}

int examine_entree(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur) {
    const auto type = static_cast<unsigned char>(nom[-1]);
    if (type == DT_REG) {
        // A plain file: its kind and size are all the catalogue uses.
        return examine_fichier(fd, nom, entree, erreur);
    }
    if (type == type_fichier_non_voulu) {
        remplit_nom(entree.nom, nom);
        donne_fichier(entree, nom, 0, false);
        return 1;
    }
    // Folders, links and entries of a kind left unsaid: their identity and
    // kind decide the way down.
    return examine_entiere(fd, nom, entree, erreur);
}

std::size_t marque_non_voulus(TEnumeration::TDonnees& d, std::size_t debut, std::size_t fin,
                              const TTailleVoulue& voulue) {
    if (!voulue) {
        return fin - debut;
    }
    std::size_t restants = 0;
    std::string montre;
    for (std::size_t i = debut; i < fin; ++i) {
        char* const nom = d.noms.data() + d.debuts[i];
        // Folders, links and entries of a kind left unsaid are examined as
        // ever: their identity and kind decide the way down.
        if (static_cast<unsigned char>(nom[-1]) != DT_REG) {
            ++restants;
            continue;
        }
        // Asked with the name as shown, which most names are already.
        std::string_view vue(nom);
        if (vue.find_first_of("\\\xEF") != std::string_view::npos) {
            montre = nom_vers_systeme(nom);
            vue = montre;
        }
        if (voulue(vue)) {
            ++restants;
        } else {
            nom[-1] = static_cast<char>(type_fichier_non_voulu);
        }
    }
    return restants;
}

TEnumeration::TEnumeration(const std::string& dossier) : donnees(std::make_unique<TDonnees>()) {
    const auto resolu = resout_chemin(dossier);
    if (!resolu) {
        return;
    }
    // Owned from the open on: what lit_noms throws closes it once.
    donnees->fd = open(resolu->hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    lit_noms(*donnees, donnees->fd);
    // Windows gives "." and ".." everywhere but at a drive's root.
    donnees->points_restants = donnees->fd >= 0 && !resolu->racine ? 2 : 0;
}

TEnumeration::~TEnumeration() = default;
TEnumeration::TEnumeration(TEnumeration&&) noexcept = default;
TEnumeration& TEnumeration::operator=(TEnumeration&&) noexcept = default;

bool TEnumeration::suivante(TEntreeRepertoire& entree) {
    TDonnees& d = *donnees;
    if (d.fd < 0) {
        return false;
    }
    if (d.points_restants > 0) {
        const char* nom = d.points_restants == 2 ? "." : "..";
        --d.points_restants;
        entree.nom.assign(nom);
        entree.attributs = attr_repertoire | attr_cache;
        entree.taille = 0;
        // Nobody descends into these: examining them would cost a stat per
        // folder for nothing.
        entree.identite = TIdentite{};
        entree.lien = false;
        entree.examinee = true;
        return true;
    }
    while (d.suivant < d.debuts.size()) {
        const char* nom = d.noms.data() + d.debuts[d.suivant++];
        int erreur = 0;
        if (examine_entree(d.fd, nom, entree, erreur) != 0) {
            return true;
        }
    }
    return false;
}

std::vector<TEntreeRepertoire> entrees_du_repertoire(const std::string& dossier) {
    std::vector<TEntreeRepertoire> entrees;
    TEnumeration enumeration(dossier);
    TEntreeRepertoire entree;
    while (enumeration.suivante(entree)) {
        entrees.push_back(std::move(entree));
    }
    return entrees;
}

std::vector<TIdentite> identites_ancetres(const std::string& dossier) {
    std::vector<TIdentite> identites;
    const auto resolu = resout_chemin(dossier);
    if (!resolu) {
        return identites;
    }
    struct stat st {};
    if (stat(resolu->hote.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return identites;
    }
    identites.push_back(identite_de(st));
    const auto ajoute = [&](const TIdentite& id) {
        if (std::find(identites.begin(), identites.end(), id) == identites.end()) {
            identites.push_back(id);
        }
    };

    // The ancestors on the host, found by going up "..": those of the real
    // folder when the path goes through a link.
    int fd = open(resolu->hote.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    TIdentite precedente = identites.front();
    for (int garde = 0; fd >= 0 && garde < 4096; ++garde) {
        const int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = parent;
        if (fd < 0 || fstat(fd, &st) != 0) {
            break;
        }
        const TIdentite id = identite_de(st);
        if (id == precedente) {
            break; // the root is its own parent
        }
        ajoute(id);
        precedente = id;
    }
    if (fd >= 0) {
        close(fd);
    }

    // The ancestors as the path names them, which differ from the above when
    // the path goes through a link: a user sees these as the way down too.
    std::string prefixe = resolu->hote;
    while (prefixe.size() > 1) {
        const auto barre = prefixe.find_last_of('/');
        if (barre == std::string::npos) {
            break;
        }
        prefixe.resize(barre == 0 ? 1 : barre);
        if (stat(prefixe.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            ajoute(identite_de(st));
        }
    }
    return identites;
}
