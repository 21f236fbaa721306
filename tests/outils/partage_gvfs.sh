#!/usr/bin/env bash
# A real GVFS SMB share on this machine, as a desktop user has one after
# clicking the NAS in the file manager: Samba's smbd serving one folder as
# the share "films" on 127.0.0.1 only (its own smb.conf, every state file in
# a folder of its own, guest access), a session bus of its own, gvfsd
# started by it, and `gio mount smb://127.0.0.1/films`, which gvfsd-fuse
# shows under $XDG_RUNTIME_DIR/gvfs. Nothing of the machine's own
# configuration is touched; everything started lives in one session (setsid)
# and is ended by that session's id.
#
#   partage_gvfs.sh manque                    why it cannot run here, or nothing
#   partage_gvfs.sh demarre ETAT DOSSIER [DELAI_US RELAIS]
#   partage_gvfs.sh remonte ETAT              unmount and mount the share again
#   partage_gvfs.sh arrete ETAT               end everything, remove ETAT
#
# ETAT is a new folder the share keeps its state in; demarre writes
# ETAT/env, lines NAME=VALUE: DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR,
# KORVEX_GVFS_URI (the share's smb:// location) and KORVEX_GVFS_POINT (its
# folder under gvfs/). With DELAI_US, the client reaches smbd through
# RELAIS (relais_lent in its TCP mode), which holds each chunk that long in
# each direction.
set -uo pipefail

gvfsd=/usr/libexec/gvfsd

manque() {
    [ "$(id -u)" -eq 0 ] || { echo "the share needs root (smbd on port 445)"; return; }
    local outil paquet
    for outil in smbd:samba dbus-daemon:dbus gio:libglib2.0-bin "$gvfsd":gvfs-daemons \
                 /usr/libexec/gvfsd-smb:gvfs-backends /usr/libexec/gvfsd-fuse:gvfs-fuse; do
        paquet=${outil##*:}
        outil=${outil%:*}
        command -v "$outil" >/dev/null 2>&1 || [ -x "$outil" ] ||
            { echo "$outil is missing (Debian package $paquet)"; return; }
    done
    [ -c /dev/fuse ] || { echo "/dev/fuse is missing"; return; }
}

# Whether something answers on 127.0.0.1:$1.
ecoute() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Waits up to 20 s for the command to succeed.
attend() {
    local i
    for i in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A port nobody listens on, other than $1.
port_libre() {
    local p
    for p in $(seq 44500 44599); do
        [ "$p" != "${1:-}" ] && ! ecoute "$p" && { echo "$p"; return; }
    done
    return 1
}

charge_env() {
    # shellcheck disable=SC1090
    set -a; . "$1/env"; set +a
}

monte() {
    local etat=$1
    env GVFS_REMOTE_VOLUME_MONITOR_IGNORE=1 GVFS_DISABLE_FUSE= \
        timeout 60 gio mount -a "$KORVEX_GVFS_URI" </dev/null >>"$etat/journal" 2>&1 &&
        attend test -d "$KORVEX_GVFS_POINT"
}

demonte() {
    env GVFS_REMOTE_VOLUME_MONITOR_IGNORE=1 timeout 60 gio mount -u "$KORVEX_GVFS_URI" \
        </dev/null >>"$1/journal" 2>&1
    attend test ! -e "$KORVEX_GVFS_POINT"
}

demarre() {
    local etat=$1 dossier delai=${3:-0} relais=${4:-}
    dossier=$(realpath "$2") || return 1
    mkdir -p "$etat" && etat=$(realpath "$etat") || return 1
    local s=$etat/samba
    mkdir -p "$s"/{run,lock,state,cache,private,ncalrpc} "$etat/xdg"
    chmod 700 "$etat/xdg"
    # Port 445 gives the share the folder name a desktop shows; when it is
    # taken (a Samba of the machine), another one, named in the folder.
    local port port_smbd
    if ecoute 445; then port=$(port_libre) || return 1; else port=445; fi
    port_smbd=$port
    if [ "$delai" != 0 ]; then port_smbd=$(port_libre "$port") || return 1; fi
    cat >"$s/smb.conf" <<EOF
[global]
    interfaces = 127.0.0.1
    bind interfaces only = yes
    smb ports = $port_smbd
    server role = standalone server
    map to guest = Bad User
    disable netbios = yes
    load printers = no
    printing = bsd
    printcap name = /dev/null
    disable spoolss = yes
    pid directory = $s/run
    lock directory = $s/lock
    state directory = $s/state
    cache directory = $s/cache
    private dir = $s/private
    ncalrpc dir = $s/ncalrpc
    log file = $s/smbd.log
[films]
    path = $dossier
    read only = yes
    guest ok = yes
    force user = root
EOF
    local hote=127.0.0.1
    [ "$port" = 445 ] || hote=127.0.0.1:$port
    local nom="smb-share:server=127.0.0.1,share=films"
    [ "$port" = 445 ] || nom="smb-share:port=$port,server=127.0.0.1,share=films"
    # One session for everything: smbd, the relay, the bus and whatever
    # it starts (gvfsd, gvfsd-fuse, gvfsd-smb).
    setsid bash -c '
        echo $$ >"$1/session"
        smbd --foreground --no-process-group -s "$1/samba/smb.conf" </dev/null >>"$1/journal" 2>&1 &
        if [ "$2" != 0 ]; then "$3" "$2" --tcp "$4" "$5" </dev/null >>"$1/journal" 2>&1 & fi
        exec env XDG_RUNTIME_DIR="$1/xdg" GVFS_REMOTE_VOLUME_MONITOR_IGNORE=1 \
            dbus-daemon --session --nofork --print-address=1 </dev/null >"$1/bus" 2>>"$1/journal"
    ' partage "$etat" "$delai" "$relais" "$port" "$port_smbd" &
    attend test -s "$etat/bus" || { echo "no session bus" >&2; return 1; }
    attend ecoute "$port" || { echo "smbd does not answer on 127.0.0.1:$port" >&2; return 1; }
    cat >"$etat/env" <<EOF
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$etat/bus")
XDG_RUNTIME_DIR=$etat/xdg
KORVEX_GVFS_URI=smb://$hote/films
KORVEX_GVFS_POINT=$etat/xdg/gvfs/$nom
EOF
    charge_env "$etat"
    monte "$etat" || { echo "gio mount $KORVEX_GVFS_URI failed:" >&2; cat "$etat/journal" >&2; return 1; }
}

remonte() {
    charge_env "$1"
    demonte "$1" && monte "$1"
}

# The processes of the session whose id is $1.
de_la_session() {
    local stat pid reste
    for stat in /proc/[0-9]*/stat; do
        read -r reste 2>/dev/null <"$stat" || continue
        pid=${reste%% *}
        reste=${reste##*) }
        # state ppid pgrp session; an ended process that nobody reaps
        # (state Z) is gone all the same.
        set -- "$1" $reste
        [ "$5" = "$1" ] && [ "$2" != Z ] && echo "$pid"
    done
}

arrete() {
    local etat=$1 sid pids
    [ -d "$etat" ] || return 0
    if [ -s "$etat/env" ]; then
        charge_env "$etat"
        demonte "$etat" 2>/dev/null
    fi
    if [ -s "$etat/session" ]; then
        sid=$(cat "$etat/session")
        pids=$(de_la_session "$sid")
        [ -n "$pids" ] && kill -TERM $pids 2>/dev/null
        attend test -z "$(de_la_session "$sid")" ||
            { pids=$(de_la_session "$sid"); [ -n "$pids" ] && kill -KILL $pids 2>/dev/null; }
    fi
    if mountpoint -q "$etat/xdg/gvfs" 2>/dev/null; then
        fusermount3 -u -z "$etat/xdg/gvfs" 2>/dev/null || umount -l "$etat/xdg/gvfs"
    fi
    mountpoint -q "$etat/xdg/gvfs" 2>/dev/null || rm -rf "$etat"
}

case "${1:-}" in
manque) manque ;;
demarre) shift; demarre "$@" ;;
remonte) remonte "$2" ;;
arrete) arrete "$2" ;;
*) echo "usage: $0 manque | demarre ETAT DOSSIER [DELAI_US RELAIS] | remonte ETAT | arrete ETAT" >&2; exit 2 ;;
esac
