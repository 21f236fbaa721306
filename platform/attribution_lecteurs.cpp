// Drive letters of the mounted volumes, kept while a volume stays mounted and
// remembered from one start to the next.
#include "platform/chemins.h"
#include "platform/fichiers_texte.h"
#include "platform/lecteurs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace {

// The most letters remembered, and the most bytes the file may hold (its
// reader takes 64 KiB): the oldest go first.
constexpr std::size_t retenus_maximum = 256;
constexpr std::size_t taille_memoire_maximum = 60000;

bool est_octal(char c) {
    return c >= '0' && c <= '7';
}

// The mount table writes space, TAB, newline and backslash of a mount path
// as a backslash and three octal digits.
std::string decode_montage(std::string_view champ) {
    std::string resultat;
    resultat.reserve(champ.size());
    for (std::size_t i = 0; i < champ.size(); ++i) {
        if (champ[i] == '\\' && i + 3 < champ.size() && est_octal(champ[i + 1]) &&
            est_octal(champ[i + 2]) && est_octal(champ[i + 3])) {
            const int valeur =
                (champ[i + 1] - '0') * 64 + (champ[i + 2] - '0') * 8 + (champ[i + 3] - '0');
            resultat += static_cast<char>(valeur & 0xFF);
            i += 3;
        } else {
            resultat += champ[i];
        }
    }
    return resultat;
}

bool sous_une_racine(const std::string& point, const std::vector<std::string>& racines) {
    return std::any_of(racines.begin(), racines.end(), [&](const std::string& r) {
        return point.size() > r.size() && point.starts_with(r);
    });
}

// "/dev/disk/by-uuid/../../sdb1" -> "/dev/sdb1", on the text alone.
std::string normalise(const std::string& chemin) {
    const std::vector<std::string_view> parties = parties_du_chemin(chemin, "/");
    std::string resultat;
    for (const auto& partie : parties) {
        resultat += '/';
        resultat += partie;
    }
    return resultat.empty() ? "/" : resultat;
}

std::optional<std::string> reel(const std::string& chemin) {
    char tampon[PATH_MAX];
    if (realpath(chemin.c_str(), tampon) == nullptr) {
        return std::nullopt;
    }
    return std::string(tampon);
}

// A name fit for the one-line file: no blank, no control byte.
bool cle_lisible(std::string_view texte) {
    return !texte.empty() && std::none_of(texte.begin(), texte.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
    });
}

} // namespace

std::vector<std::string> racines_volumes() {
    return {"/media/", "/run/media/", "/mnt/"};
}

std::vector<TVolume> volumes_des_montages(std::string_view texte_montages,
                                          const std::vector<std::string>& racines) {
    std::vector<TVolume> volumes;
    std::size_t debut = 0;
    while (debut < texte_montages.size()) {
        auto fin = texte_montages.find('\n', debut);
        if (fin == std::string_view::npos) {
            fin = texte_montages.size();
        }
        const std::string_view ligne = texte_montages.substr(debut, fin - debut);
        debut = fin + 1;
        // First field: the source; second: the mount point.
        const auto apres_source = ligne.find(' ');
        if (apres_source == std::string_view::npos) {
            continue;
        }
        const auto reste = ligne.substr(apres_source + 1);
        std::string point = decode_montage(reste.substr(0, reste.find(' ')));
        if (!sous_une_racine(point, racines)) {
            continue;
        }
        // A later mount on the same point hides the earlier one.
        std::erase_if(volumes, [&](const TVolume& v) { return v.point == point; });
        volumes.push_back({std::move(point), std::string(ligne.substr(0, apres_source))});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.point < b.point; });
    return volumes;
}

std::string cle_volume(const std::string& source, const std::string& dossier_uuid) {
    const std::string appareil = decode_montage(source);
    if (appareil.starts_with('/')) {
        if (DIR* dossier = opendir(dossier_uuid.c_str())) {
            const std::string attendu = normalise(appareil);
            const std::optional<std::string> attendu_reel = reel(appareil);
            std::optional<std::string> trouve;
            while (const dirent* entree = readdir(dossier)) {
                const std::string nom = entree->d_name;
                if (nom == "." || nom == ".." || !cle_lisible(nom)) {
                    continue;
                }
                char cible[PATH_MAX];
                const ssize_t taille =
                    readlink((dossier_uuid + "/" + nom).c_str(), cible, sizeof cible - 1);
                if (taille <= 0) {
                    continue;
                }
                std::string vers(cible, static_cast<std::size_t>(taille));
                if (!vers.starts_with('/')) {
                    vers = dossier_uuid + "/" + vers;
                }
                // udev writes "../../sdb1"; a source such as /dev/mapper/x is
                // itself a link, to the device the UUID link leads to.
                const std::optional<std::string> vers_reel = reel(vers);
                if (normalise(vers) == attendu ||
                    (attendu_reel && vers_reel && *vers_reel == *attendu_reel)) {
                    // Several links (a name of several spellings): one
                    // answer, the same each time.
                    if (!trouve || nom < *trouve) {
                        trouve = nom;
                    }
                }
            }
            closedir(dossier);
            if (trouve) {
                return "UUID=" + *trouve;
            }
        }
    }
    return "SOURCE=" + source;
}

TAttributionLecteurs::TAttributionLecteurs(std::vector<std::string> racines_,
                                           std::string dossier_uuid_)
    : racines(std::move(racines_)), dossier_uuid(std::move(dossier_uuid_)) {}

void TAttributionLecteurs::retient_dans(const std::string& fichier_windows) {
    retient_dans(fichier_windows,
                 fichier_windows.empty() ? std::string() : lit_premiere_ligne(fichier_windows));
}

void TAttributionLecteurs::retient_dans(const std::string& fichier_windows,
                                        const std::string& texte) {
    fichier = fichier_windows;
    // The letters of the volumes mounted now come before what the file
    // remembers.
    std::vector<std::pair<std::string, char>> lus;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        auto fin = texte.find(' ', debut);
        if (fin == std::string::npos) {
            fin = texte.size();
        }
        const std::string_view element = std::string_view(texte).substr(debut, fin - debut);
        debut = fin + 1;
        if (element.size() < 3 || element[0] < 'D' || element[0] > 'Z' || element[1] != ':') {
            continue;
        }
        const std::string cle(element.substr(2));
        if (std::none_of(lus.begin(), lus.end(), [&](const auto& r) { return r.first == cle; })) {
            lus.emplace_back(cle, element[0]);
        }
    }
    retenus = std::move(lus);
    for (const auto& [lettre, tenu] : tenus) {
        retient(tenu.cle, lettre);
    }
    a_ecrire = texte_memoire() != texte;
}

void TAttributionLecteurs::retient(const std::string& cle, char lettre) {
    std::erase_if(retenus, [&](const auto& r) { return r.first == cle; });
    retenus.insert(retenus.begin(), {cle, lettre});
    if (retenus.size() > retenus_maximum) {
        retenus.resize(retenus_maximum);
    }
    a_ecrire = true;
}

std::string TAttributionLecteurs::texte_memoire() const {
    std::string texte;
    for (const auto& [cle, lettre] : retenus) {
        if (!cle_lisible(cle)) {
            continue;
        }
        std::string element = std::string{lettre, ':'} + cle;
        if (texte.size() + 1 + element.size() > taille_memoire_maximum) {
            break;
        }
        if (!texte.empty()) {
            texte += ' ';
        }
        texte += element;
    }
    return texte;
}

void TAttributionLecteurs::enregistre() {
    // A store that failed is tried again at the next one.
    if (!a_ecrire || fichier.empty()) {
        return;
    }
    if (ecrit_ligne_crlf(fichier, texte_memoire())) {
        a_ecrire = false;
    }
}

void TAttributionLecteurs::attribue(const std::vector<TVolume>& volumes) {
    // Unmounted volumes give their letters back.
    std::erase_if(tenus, [&](const auto& tenu) {
        return std::find(volumes.begin(), volumes.end(), tenu.second.volume) == volumes.end();
    });
    std::vector<TTenu> nouveaux;
    for (const TVolume& volume : volumes) {
        if (std::none_of(tenus.begin(), tenus.end(),
                         [&](const auto& tenu) { return tenu.second.volume == volume; })) {
            nouveaux.push_back({volume, cle_volume(volume.source, dossier_uuid)});
        }
    }
    // First the volumes seen before, to their former letters when free...
    std::vector<TTenu> sans_lettre;
    for (TTenu& nouveau : nouveaux) {
        const auto retenu = std::find_if(retenus.begin(), retenus.end(),
                                         [&](const auto& r) { return r.first == nouveau.cle; });
        if (retenu != retenus.end() && !tenus.contains(retenu->second)) {
            const char lettre = retenu->second;
            retient(nouveau.cle, lettre);
            tenus.emplace(lettre, std::move(nouveau));
        } else {
            sans_lettre.push_back(std::move(nouveau));
        }
    }
    // ... then the others, to the first free letters.
    char lettre = 'D';
    for (TTenu& nouveau : sans_lettre) {
        while (lettre <= 'Z' && tenus.contains(lettre)) {
            ++lettre;
        }
        if (lettre > 'Z') {
            break;
        }
        retient(nouveau.cle, lettre);
        tenus.emplace(lettre, std::move(nouveau));
    }
}

std::vector<TLecteur> TAttributionLecteurs::lecteurs(std::string_view texte_montages) {
    // The table is read at every look at a drive: unchanged, it changes
    // nothing.
    if (!table_precedente || *table_precedente != texte_montages) {
        attribue(volumes_des_montages(texte_montages, racines));
        table_precedente = std::string(texte_montages);
    }
    std::vector<TLecteur> liste{{'C', "/"}};
    for (const auto& [lettre, tenu] : tenus) {
        liste.push_back({lettre, tenu.volume.point});
    }
    return liste;
}

std::vector<TLecteur> lecteurs_des_montages(std::string_view texte_montages) {
    TAttributionLecteurs attribution(racines_volumes(), std::string());
    return attribution.lecteurs(texte_montages);
}
