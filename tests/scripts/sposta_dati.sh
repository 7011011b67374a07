#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Moves the data of the real program into an empty folder with the keyboard ("Impostazioni →
# Cartella dati...", the folder typed, Enter to each question) and checks that the same
# process goes on in the new folder: a second main window appears, the old folder keeps its
# files with the note, and the registers saved at the quit land in the new folder. Every wait
# is bounded.
# Usage: sposta_dati.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
source "$(dirname "$0")/lib/preparazione.sh"
richiedi Xvfb xauth mcookie openbox wmctrl xdotool

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
programma_in "$WORK" "$BUILD_DIR"
mkdir -p "$WORK/nuova"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
casa "$WORK/home"
keys() { sleep 0.3; xdotool key --delay 80 "$@"; }
write() { sleep 0.2; xdotool type --delay 20 "$1"; }

avvia_wm "$WORK/openbox.log"

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || fail "no window titled Velbora"
focus Velbora
first=$(xdotool search --name '^Velbora$' | head -n1)

keys alt+i c
focus "Cartella dati"
keys ctrl+a
write "$WORK/nuova"
keys Return
focus Conferma
keys Return
focus "Cartella dati"
keys Return

second() { xdotool search --name '^Velbora$' | grep -vqx "$first"; }
wait_for 20 second || fail "no new main window after the move"
kill -0 "$app" 2>/dev/null || fail "the program ended instead of going on"
[ -f "$WORK/nuova/Data/Clienti.DAT" ] || fail "the registers were not moved"
[ -f "$WORK/prog/Dati spostati.txt" ] || fail "no note in the old folder"
grep -q "$WORK/nuova" "$WORK/prog/Dati spostati.txt" || fail "the note does not name the new folder"
[ -f "$WORK/prog/Data/Clienti.DAT" ] || fail "the old folder lost its data"
rm "$WORK/nuova/Data/Clienti.DAT"

focus Velbora
keys ctrl+q
focus Conferma
keys Return
gone() { ! kill -0 "$app" 2>/dev/null; }
wait_for 15 gone || fail "the program did not end after the confirmation"
wait "$app"; rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
[ -f "$WORK/nuova/Data/Clienti.DAT" ] || fail "the quit did not save into the new folder"
echo "OK"
INSIDE

sessione_x 110 1024x768x24 bash "$WORK/inside.sh" "$WORK"
