#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under a private X server with a small window manager, waits for
# the main window, starts it a second time on the same data folder (which says so and ends),
# closes the first by its frame as a user would, answers the confirmation and
# checks that the program ends having saved its registers. Every wait is bounded.
# Usage: smoke_window.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
source "$(dirname "$0")/lib/preparazione.sh"
richiedi Xvfb xauth mcookie openbox wmctrl

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
programma_in "$WORK" "$BUILD_DIR"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
casa "$WORK/home"

avvia_wm "$WORK/openbox.log"

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || { echo "FAIL: no window titled Velbora"; titles; cat "$WORK/velbora.log"; exit 1; }

# A second start on the same data folder says so and ends, opening nothing.
"$WORK/prog/velbora" >"$WORK/seconda.log" 2>&1 &
seconda=$!
pids+=($seconda)
wait_for 30 has_title Attenzione || { echo "FAIL: a second start did not say the folder is in use"; titles; cat "$WORK/seconda.log"; exit 1; }
[ "$(titles | grep -cFx Velbora)" -eq 1 ] || { echo "FAIL: a second main window opened"; titles; exit 1; }
wmctrl -c Attenzione
seconda_finita() { ! kill -0 "$seconda" 2>/dev/null; }
wait_for 10 seconda_finita || { echo "FAIL: the second start did not end after its message"; titles; exit 1; }
wait "$seconda"; rc=$?
[ $rc -eq 1 ] || { echo "FAIL: the second start ended with $rc"; cat "$WORK/seconda.log"; exit 1; }
has_title Velbora || { echo "FAIL: the first copy is gone"; titles; exit 1; }

wmctrl -c Velbora
wait_for 10 has_title Conferma || { echo "FAIL: closing did not ask for confirmation"; titles; exit 1; }

if ! command -v xdotool >/dev/null; then
  echo "xdotool missing: the question appeared, stopping the program"
  kill "$app"
  exit 0
fi

# Return presses the default button, Sì.
xdotool search --name '^Conferma$' windowactivate --sync key Return >/dev/null 2>&1 || \
  xdotool key Return
gone() { ! kill -0 "$app" 2>/dev/null; }
wait_for 15 gone || { echo "FAIL: the program did not end after the confirmation"; titles; exit 1; }
wait "$app"; rc=$?
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; cat "$WORK/velbora.log"; exit 1; }
for f in Articoli.DAT Clienti.DAT; do
  [ -f "$WORK/prog/Data/$f" ] || { echo "FAIL: Data/$f not saved at quit"; exit 1; }
done
[ ! -e "$WORK/prog/Data/Velbora.lock" ] || { echo "FAIL: the lock outlived the program"; exit 1; }
echo "OK"
INSIDE

sessione_x 90 1024x768x24 bash "$WORK/inside.sh" "$WORK"
