#!/usr/bin/env bash
# The Debian package of this build: built by cpack under the name the
# README's install lines give, accepted by apt as they write it, its
# dependencies declared, unpacked into a temporary root, and the program
# started from there as an installed program, whose folder its user cannot
# write, then on a Wayland compositor of the test's own. The probe plugin
# (QT_QPA_GENERIC_PLUGINS) prints what the window shows once it is on
# screen, then ends the program as Quit does.
#
# Usage: paquet_test.sh CPackConfig.cmake libsonde.so README.md
set -euo pipefail
config=$1
sonde=$2
readme=$3

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

tmp=$(mktemp -d)
compositeur=
nettoie() {
    if [ -n "$compositeur" ]; then
        kill "$compositeur" 2>/dev/null || true
        wait "$compositeur" 2>/dev/null || true
    fi
    chmod -R u+w "$tmp" 2>/dev/null
    rm -rf "$tmp"
}
trap nettoie EXIT
chmod 755 "$tmp"

# --- The README's install lines: what cpack makes, and what apt installs.
fait=$(sed -n 's/^cd build\/release && cpack -G DEB *# makes \(.*\)$/\1/p' "$readme")
installe=$(sed -n 's/^sudo apt install \.\/\(.*\)$/\1/p' "$readme")
[ -n "$fait" ] && [ "$(wc -l <<<"$fait")" -eq 1 ] || echec "README: no single cpack line: '$fait'"
[ "$installe" = "$fait" ] || echec "README: cpack makes '$fait', apt installs '$installe'"

# --- The package and what it declares.
cpack -G DEB --config "$config" -B "$tmp/paquet" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echec "cpack"; }
debs=("$tmp"/paquet/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || echec "no single .deb in $tmp/paquet"
deb=${debs[0]}
[ "$(basename "$deb")" = "$installe" ] ||
    echec "cpack made $(basename "$deb"), the README installs $installe"
[ "$(dpkg-deb -f "$deb" Package)" = korvex ] || echec "package name"
# apt takes the file as the README writes it (a simulation: nothing is
# installed, and no lock is taken from whoever uses apt meanwhile).
(cd "$tmp/paquet" && apt-get install -s -o Debug::NoLocking=1 "./$installe") \
    >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; echec "apt does not install ./$installe"; }
grep -q '^Inst korvex ' "$tmp/apt.log" || { cat "$tmp/apt.log"; echec "apt would not install korvex"; }
dependances=$(dpkg-deb -f "$deb" Depends)
# One package name a line, versions dropped.
noms=$(sed 's/ *([^)]*)//g; s/ *, */\n/g' <<<"$dependances")
for d in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins libqt6svg6 libxlsxwriter4 libzip4 libxml2; do
    grep -qxF "$d" <<<"$noms" || echec "Depends lacks $d: $dependances"
done
recommandes=$(dpkg-deb -f "$deb" Recommends)
grep -qxF qt6-wayland <<<"$(sed 's/ *([^)]*)//g; s/ *, */\n/g' <<<"$recommandes")" ||
    echec "Recommends lacks qt6-wayland: $recommandes"

# --- What it installs.
racine=$tmp/racine
dpkg-deb -x "$deb" "$racine"
programme=$racine/usr/bin/korvex
entree=$racine/usr/share/applications/korvex.desktop
[ -x "$programme" ] || echec "no /usr/bin/korvex"
[ -s "$racine/usr/share/icons/hicolor/scalable/apps/korvex.svg" ] || echec "no icon"
[ -f "$entree" ] || echec "no desktop entry"
desktop-file-validate "$entree" || echec "desktop entry not valid"
for ligne in 'Name=KorVex' 'GenericName=Catalogue de vidéos' 'Exec=korvex' 'Icon=korvex' \
    "Comment=Catalogue les vidéos d'un dossier et copie la liste pour un tableur"; do
    grep -qxF "$ligne" "$entree" || echec "desktop entry lacks: $ligne"
done

# --- The program, started from the unpacked root.
mkdir -p "$tmp/plugins/generic"
cp "$sonde" "$tmp/plugins/generic/"
maison=$tmp/maison
mkdir -p "$maison" "$tmp/films" "$tmp/series" "$tmp/etat/korvex" "$tmp/beside"
chmod -R a+rX "$tmp"

# Root may write any folder: the installed case runs as nobody, who cannot
# write /usr/bin of the root. Another user just loses the right to write it.
if [ "$(id -u)" -eq 0 ]; then
    comme=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown -R nobody:nogroup "$maison"
else
    comme=()
    chmod a-w "$racine/usr/bin"
fi
"${comme[@]}" test ! -w "$racine/usr/bin" || echec "the program folder is writable"

# Windows path text of a host path, as the window shows it.
windows() {
    local p=$1
    printf 'C:%s' "${p//\//\\}"
}

# Starts the program; extra environment assignments come as arguments; a
# user of its own (`comme`) unless told otherwise.
lance() {
    env -u XDG_STATE_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
        -u XDG_RUNTIME_DIR HOME="$maison" QT_QPA_PLATFORM=offscreen \
        QT_PLUGIN_PATH="$tmp/plugins" QT_QPA_GENERIC_PLUGINS=sondekorvex \
        ASAN_OPTIONS=detect_leaks=0 "$@" \
        timeout 120 "${utilisateur[@]}" "$programme" </dev/null
}

# Checks the window's title and that the browser opened on `attendu`.
verifie() {
    local cas=$1 attendu=$2 sortie
    shift 2
    sortie=$(lance "$@") || echec "$cas: the program ended with status $?"
    grep -qxF 'titre=  K o r V e x 2.4' <<<"$sortie" || echec "$cas: no window: $sortie"
    grep -qxF 'icone=64x64' <<<"$sortie" || echec "$cas: no icon: $sortie"
    grep -qxF "plateforme=${plateforme:-offscreen}" <<<"$sortie" ||
        echec "$cas: not on screen: $sortie"
    grep -qxF "Label1=$attendu" <<<"$sortie" ||
        echec "$cas: Label1 is not $attendu: $sortie"
    grep -qxF "Label9=$attendu" <<<"$sortie" ||
        echec "$cas: Label9 is not $attendu: $sortie"
    echo "ok: $cas"
}

utilisateur=("${comme[@]}")
plateforme=offscreen
verifie "nothing remembered: the home folder" "$(windows "$maison")"

etat=$maison/.local/state/korvex
mkdir -p "$etat"
printf '%s\r\n' "$(windows "$tmp/films")" >"$etat/~korvex.rep"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$maison"
verifie "remembered in ~/.local/state/korvex" "$(windows "$tmp/films")"

printf '%s\r\n' "$(windows "$tmp/series")" >"$tmp/etat/korvex/~korvex.rep"
chmod a+r "$tmp/etat/korvex/~korvex.rep"
verifie "remembered in \$XDG_STATE_HOME/korvex" "$(windows "$tmp/series")" \
    XDG_STATE_HOME="$tmp/etat"

[ ! -e "$racine/usr/bin/~korvex.rep" ] || echec "a file was written beside the program"

# A program whose folder its user can write keeps the file beside itself.
chmod u+w "$racine/usr/bin"
printf '%s\r\n' "$(windows "$tmp/beside")" >"$racine/usr/bin/~korvex.rep"
utilisateur=()
verifie "program folder writable: the file beside the program" "$(windows "$tmp/beside")"

# --- On Wayland: a headless Weston of the test's own, its socket in a
# runtime folder of the test's own, the program asking Qt for Wayland as a
# Sway session does. The window must reach the screen (the compositor
# configures it) and the program end cleanly.
execution=$tmp/execution
mkdir -m 700 "$execution"
prise=korvex-paquet-test
env XDG_RUNTIME_DIR="$execution" weston --backend=headless-backend.so --no-config \
    --socket="$prise" --idle-time=0 --width=1920 --height=1080 \
    --log="$tmp/weston.log" </dev/null >/dev/null 2>&1 &
compositeur=$!
# Waits for the compositor's socket, or for the compositor to die.
for _ in $(seq 1200); do
    [ -S "$execution/$prise" ] && break
    kill -0 "$compositeur" 2>/dev/null || { cat "$tmp/weston.log"; echec "weston ended"; }
    sleep 0.05
done
[ -S "$execution/$prise" ] || { cat "$tmp/weston.log"; echec "no weston socket"; }
plateforme=wayland
verifie "on Wayland (QT_QPA_PLATFORM=wayland)" "$(windows "$tmp/beside")" \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$prise" XDG_RUNTIME_DIR="$execution"
kill -0 "$compositeur" 2>/dev/null || { cat "$tmp/weston.log"; echec "weston ended"; }
