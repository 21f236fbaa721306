#!/usr/bin/env bash
# ./run outside a desktop session: one line that says what is missing and
# how to start KorVex, a failure status, and nothing installed nor built.
#
# Usage: lancement_test.sh run
set -euo pipefail
run=$1

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

for plateforme in "" xcb wayland; do
    cas="QT_QPA_PLATFORM='$plateforme'"
    statut=0
    sortie=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$plateforme" \
        timeout 60 bash "$run" 2>&1) || statut=$?
    [ "$statut" -eq 1 ] || echec "$cas: status $statut, not 1: $sortie"
    [ "$(wc -l <<<"$sortie")" -eq 1 ] || echec "$cas: not one line: $sortie"
    for mot in "session graphique" DISPLAY WAYLAND_DISPLAY "DISPLAY=:0 ./run"; do
        grep -qF "$mot" <<<"$sortie" || echec "$cas: the line lacks '$mot': $sortie"
    done
    echo "ok: $cas"
done
