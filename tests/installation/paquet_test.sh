#!/usr/bin/env bash
# The Debian package of this build: built by cpack, its dependencies
# declared, unpacked into a temporary root, and the program started from
# there as an installed program, whose folder its user cannot write. The
# probe plugin (QT_QPA_GENERIC_PLUGINS) prints what the window shows once it
# is up, then ends the program as Quit does.
#
# Usage: paquet_test.sh CPackConfig.cmake libsonde.so
set -euo pipefail
config=$1
sonde=$2

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

# --- The package and what it declares.
cpack -G DEB --config "$config" -B "$tmp/paquet" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echec "cpack"; }
debs=("$tmp"/paquet/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || echec "no single .deb in $tmp/paquet"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = korvex ] || echec "package name"
dependances=$(dpkg-deb -f "$deb" Depends)
# One package name a line, versions dropped.
noms=$(sed 's/ *([^)]*)//g; s/ *, */\n/g' <<<"$dependances")
for d in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins; do
    grep -qxF "$d" <<<"$noms" || echec "Depends lacks $d: $dependances"
done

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
    grep -qxF "Label1=$attendu" <<<"$sortie" ||
        echec "$cas: Label1 is not $attendu: $sortie"
    grep -qxF "Label9=$attendu" <<<"$sortie" ||
        echec "$cas: Label9 is not $attendu: $sortie"
    echo "ok: $cas"
}

utilisateur=("${comme[@]}")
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
