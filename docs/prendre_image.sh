#!/usr/bin/env bash
# Takes the README picture, docs/fenetre.png: KorVex as a user starts it, on a
# folder of sample video names, /home/ana/Vidéos. That home folder is made in
# a private mount namespace, on an empty /home, so nothing of this machine
# shows in the picture or changes. The probe plugin of the package test
# (tests/installation/sonde.cpp) saves the picture once the window is up.
#
# Usage, after ./test (which builds the program and the probe):
#     bash docs/prendre_image.sh [build folder, build/debug by default]
set -euo pipefail

if [ "${1:-}" = --dans-l-espace ]; then
    # Inside the namespace: $2 the work folder, already filled, $3 the
    # description of a desktop screen where the whole window fits.
    travail=$2
    ecran=$3
    mount -t tmpfs tmpfs /home
    ana=/home/ana
    videos=$ana/Vidéos
    mkdir -p "$ana/Programmes" "$videos/Films" "$videos/Séries/Les Vampires (1915)" \
        "$videos/Documentaires"
    cp "$travail/korvex" "$ana/Programmes/korvex"
    printf 'C:\\home\\ana\\Vidéos\r\n' >"$ana/Programmes/~korvex.rep"
    # Sparse files: the sizes cost nothing.
    while IFS='|' read -r taille nom; do
        truncate -s "$taille" "$videos/$nom"
    done <<'LISTE'
734003200|Big Buck Bunny (2008).webm
1288490188|Sintel (2010).mkv
2254857830|Tears of Steel (2012).mp4
452984832|Elephants Dream (2006).avi
5505024|bande-annonce.mp4
4096|LISEZMOI.txt
943718400|Films/Le Voyage dans la Lune (1902).mkv
1610612736|Films/Metropolis (1927).mkv
1395864371|Films/Nosferatu (1922).mkv
734003200|Films/Le Cuirassé Potemkine (1925).avi
1181116006|Films/La Nuit des morts-vivants (1968).mp4
1073741824|Séries/Les Vampires (1915)/Les Vampires - 01 - La Tête coupée.mkv
1073741824|Séries/Les Vampires (1915)/Les Vampires - 02 - La Bague qui tue.mkv
681574400|Documentaires/Nanook of the North (1922).mkv
LISTE
    cd "$ana"
    HOME=$ana QT_QPA_PLATFORM="offscreen:configfile=$ecran" QT_PLUGIN_PATH="$travail/plugins" \
        QT_QPA_GENERIC_PLUGINS=sondekorvex KORVEX_SONDE_IMAGE="$travail/fenetre.png" \
        ASAN_OPTIONS=detect_leaks=0 "$ana/Programmes/korvex" </dev/null
    exit 0
fi

depot=$(cd "$(dirname "$0")/.." && pwd)
construction=${1:-$depot/build/debug}
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
mkdir -p "$travail/plugins/generic"
cp "$construction/korvex" "$travail/korvex"
cp "$construction/tests/installation/plugins/generic/libsonde.so" "$travail/plugins/generic/"

# Root makes the namespace itself; another user through a user namespace.
espace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || espace=(unshare --map-root-user --mount --propagation private)
"${espace[@]}" bash "$0" --dans-l-espace "$travail" "$depot/tests/window/ecrans/1920x1080.json"
cp "$travail/fenetre.png" "$depot/docs/fenetre.png"
echo "docs/fenetre.png"
