// Drive letters of the mounted volumes, kept while a volume stays mounted and
// remembered from one start to the next.
#include "platform/chemins/chemins.h"
#include "platform/chemins/lecteurs.h"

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

// A key that names one file system: a UUID, a share, a device or a network
// source. "SOURCE=tmpfs" or "SOURCE=none" is shared by file systems that
// have nothing in common: such a volume is known again only at its point.
bool cle_d_un_seul_systeme(const std::string& cle) {
    if (!cle.starts_with("SOURCE=")) {
        return true;
    }
    const std::string_view source = std::string_view(cle).substr(7);
    return source.find_first_of("/:") != std::string_view::npos;
}

} // namespace

std::string cle_volume(const TVolume& volume, const std::string& dossier_uuid) {
    return volume.cle.empty() ? cle_volume(volume.source, dossier_uuid) : volume.cle;
}

std::string cle_volume(const std::string& source, const std::string& dossier_uuid) {
    const std::string appareil = decode_montage(source);
    if (appareil.starts_with('/')) {
        if (DIR* dossier = opendir(dossier_uuid.c_str())) {
            const std::string attendu = normalise(appareil);
            // Only a device's own path is followed: a source elsewhere (a
            // folder bound by a FUSE file system) may lie on a share that
            // does not answer, and this runs with the drives' lock held.
            const std::optional<std::string> attendu_reel =
                appareil.starts_with("/dev/") ? reel(appareil) : std::nullopt;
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

TAttributionLecteurs::TAttributionLecteurs(std::string dossier_uuid_)
    : dossier_uuid(std::move(dossier_uuid_)) {}

void TAttributionLecteurs::retient_texte(const std::string& fichier_windows,
                                         const std::string& texte) {
    fichier = fichier_windows;
    // "D:KEY /point /root": the point and the root follow their letter; a
    // file of an earlier version holds "D:KEY" alone.
    std::vector<TRetenu> lus;
    int chemins = 0;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        auto fin = texte.find(' ', debut);
        if (fin == std::string::npos) {
            fin = texte.size();
        }
        const std::string_view element = std::string_view(texte).substr(debut, fin - debut);
        debut = fin + 1;
        if (element.starts_with('/')) {
            if (!lus.empty() && chemins == 0) {
                lus.back().point = decode_montage(element);
            } else if (!lus.empty() && chemins == 1) {
                lus.back().racine = decode_montage(element);
            }
            ++chemins;
            continue;
        }
        chemins = 2;
        if (element.size() < 3 || element[0] < 'D' || element[0] > 'Z' || element[1] != ':') {
            continue;
        }
        lus.push_back({element[0], std::string(element.substr(2)), std::nullopt, "/"});
        chemins = 0;
    }
    // The most recent of each volume counts; a key alone is passed over
    // after a letter of the same key.
    retenus.clear();
    for (TRetenu& lu : lus) {
        const bool vu = std::any_of(retenus.begin(), retenus.end(), [&](const TRetenu& r) {
            return r.cle == lu.cle && (!lu.point || (r.point == lu.point && r.racine == lu.racine));
        });
        if (!vu) {
            retenus.push_back(std::move(lu));
        }
    }
    if (retenus.size() > retenus_maximum) {
        retenus.resize(retenus_maximum);
    }
    // The letters of the volumes mounted now come before what the file
    // remembers.
    for (const auto& [lettre, tenu] : tenus) {
        retient(tenu, lettre);
    }
    ++version;
    version_ecrite = texte_memoire() == texte ? version : version - 1;
}

void TAttributionLecteurs::retient(const TTenu& tenu, char lettre) {
    // What this letter now means for this file system replaces what was
    // remembered of it: the same point, or the same letter, or the key alone.
    std::erase_if(retenus, [&](const TRetenu& r) {
        return r.cle == tenu.cle &&
               (!r.point || r.lettre == lettre ||
                (*r.point == tenu.volume.point && r.racine == tenu.volume.racine));
    });
    retenus.insert(retenus.begin(), {lettre, tenu.cle, tenu.volume.point, tenu.volume.racine});
    if (retenus.size() > retenus_maximum) {
        retenus.resize(retenus_maximum);
    }
    ++version;
}

std::string TAttributionLecteurs::texte_memoire() const {
    std::string texte;
    for (const TRetenu& r : retenus) {
        if (!cle_lisible(r.cle)) {
            continue;
        }
        std::string element = std::string{r.lettre, ':'} + r.cle;
        if (r.point) {
            element += ' ' + encode_montage(*r.point);
            if (r.racine != "/" && r.racine.starts_with('/')) {
                element += ' ' + encode_montage(r.racine);
            }
        }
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

std::optional<TAttributionLecteurs::TAEcrire> TAttributionLecteurs::a_ecrire() const {
    if (fichier.empty() || version == version_ecrite) {
        return std::nullopt;
    }
    return TAEcrire{fichier, texte_memoire(), version};
}

void TAttributionLecteurs::ecrit(const TAEcrire& ecrit, bool reussi) {
    // Letters given while it was written are written next time.
    if (reussi && ecrit.fichier == fichier) {
        version_ecrite = ecrit.version;
    }
}

void TAttributionLecteurs::donne(TTenu tenu, char lettre) {
    retient(tenu, lettre);
    const auto place =
        std::find_if(tenus.begin(), tenus.end(), [&](const auto& t) { return t.first > lettre; });
    tenus.insert(place, {lettre, std::move(tenu)});
}

void TAttributionLecteurs::attribue(const std::vector<TVolume>& volumes) {
    // Unmounted volumes give their letters back.
    std::erase_if(tenus, [&](const auto& tenu) {
        return std::find(volumes.begin(), volumes.end(), tenu.second.volume) == volumes.end();
    });
    const auto libre = [&](char lettre) {
        return std::none_of(tenus.begin(), tenus.end(),
                            [&](const auto& t) { return t.first == lettre; });
    };
    std::vector<std::optional<TTenu>> nouveaux;
    for (const TVolume& volume : volumes) {
        if (std::none_of(tenus.begin(), tenus.end(),
                         [&](const auto& tenu) { return tenu.second.volume == volume; })) {
            nouveaux.emplace_back(TTenu{volume, cle_volume(volume, dossier_uuid)});
        }
    }
    // First the volumes seen before at their points, to their former
    // letters when free...
    for (std::optional<TTenu>& nouveau : nouveaux) {
        const auto retenu = std::find_if(retenus.begin(), retenus.end(), [&](const TRetenu& r) {
            return r.cle == nouveau->cle && r.point == nouveau->volume.point &&
                   r.racine == nouveau->volume.racine && libre(r.lettre);
        });
        if (retenu != retenus.end()) {
            const char lettre = retenu->lettre;
            donne(std::move(*nouveau), lettre);
            nouveau.reset();
        }
    }
    // ... then the file systems seen before at another point (a stick
    // plugged again, mounted elsewhere), with the same folder at their root...
    for (std::optional<TTenu>& nouveau : nouveaux) {
        if (!nouveau || !cle_d_un_seul_systeme(nouveau->cle)) {
            continue;
        }
        const auto retenu = std::find_if(retenus.begin(), retenus.end(), [&](const TRetenu& r) {
            return r.cle == nouveau->cle && (!r.point || r.racine == nouveau->volume.racine) &&
                   libre(r.lettre);
        });
        if (retenu != retenus.end()) {
            const char lettre = retenu->lettre;
            donne(std::move(*nouveau), lettre);
            nouveau.reset();
        }
    }
    // ... then the others, to the first free letters.
    char lettre = 'D';
    for (std::optional<TTenu>& nouveau : nouveaux) {
        if (!nouveau) {
            continue;
        }
        while (lettre <= 'Z' && !libre(lettre)) {
            ++lettre;
        }
        if (lettre > 'Z') {
            break;
        }
        donne(std::move(*nouveau), lettre);
    }
}

std::vector<TLecteur> TAttributionLecteurs::lecteurs(const std::vector<TVolume>& volumes) {
    // The drives are read at every look at a drive: unchanged, they change
    // nothing.
    if (!volumes_precedents || *volumes_precedents != volumes) {
        std::vector<TVolume> tries = volumes;
        std::stable_sort(tries.begin(), tries.end(),
                         [](const TVolume& a, const TVolume& b) { return a.point < b.point; });
        attribue(tries);
        volumes_precedents = volumes;
    }
    std::vector<TLecteur> liste{{'C', "/", "/"}};
    for (const auto& [lettre, tenu] : tenus) {
        liste.push_back({lettre, tenu.volume.point, nom_volume(tenu.volume)});
    }
    return liste;
}

std::vector<TLecteur> TAttributionLecteurs::lecteurs(std::string_view texte_montages,
                                                     const TLieuxVolumes& lieux) {
    return lecteurs(volumes_des_montages(texte_montages, lieux));
}

std::vector<TLecteur> lecteurs_des_montages(std::string_view texte_montages) {
    TAttributionLecteurs attribution{std::string()};
    return attribution.lecteurs(texte_montages, TLieuxVolumes{racines_volumes()});
}
