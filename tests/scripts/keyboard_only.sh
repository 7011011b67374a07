#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real program under a private X server with the keyboard alone: a new invoice
# through the three wizard steps, loading it again (Ctrl+O, Enter), the summary preview
# opened and closed, deleting the invoice from the load dialog (Delete, the question
# answered by its letter) and the quit (Ctrl+Q, answered by its letter). No click, no
# window activated by the script: every window must get the focus by itself. Every wait
# is bounded.
# Usage: keyboard_only.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
source "$(dirname "$0")/lib/preparazione.sh"
richiedi Xvfb xauth mcookie openbox wmctrl xdotool

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
programma_in "$WORK" "$BUILD_DIR"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
casa "$WORK/home"
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() { [ "$(active)" = "$1" ]; }
active_starts() { case "$(active)" in "$1"*) return 0 ;; esac; return 1; }
fail() {
  echo "FAIL: $*"
  echo "active window: $(active)"
  echo "windows:"; titles
  echo "program output:"; cat "$WORK/velbora.log"
  exit 1
}
# focus TITLE: waits until the window with this title has the keyboard focus.
focus() {
  wait_for 15 active_is "$1" || fail "the window \"$1\" did not get the focus (step: $step)"
}
keys() { sleep 0.3; xdotool key --delay 80 "$@"; }
write() { sleep 0.2; xdotool type --delay 40 "$1"; }

avvia_wm "$WORK/openbox.log"

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || fail "no window titled Velbora"
step=start
focus Velbora

# A new invoice: Ctrl+N, then the three steps with Alt and their letters.
step="A new invoice"
keys ctrl+n
focus "Passo 1: Inserire Cliente"
write "Rossi Mario"
keys alt+a
focus "Passo2: Inserire Articoli"
write "Consulenza"
keys Tab
write "Analisi dei conti"
keys Tab
write "2"
keys Tab
write "ore"
keys Tab
write "50"
keys alt+f
focus "Passo 3: Informazioni generali"
keys alt+f
wait_for 20 active_starts "Velbora - Fattura1 - Rossi Mario" || fail "the new invoice is not shown"
ls "$WORK/prog/Fatture/"*.cft >/dev/null 2>&1 || fail "the invoice files were not written"
invoice=$(active)

# Load it again: Ctrl+O opens the list on the most recent invoice, Enter loads it.
step="Load it again"
keys ctrl+o
focus "Caricamento Fattura"
keys Return
no_load_dialog() { ! has_title "Caricamento Fattura"; }
wait_for 15 no_load_dialog || fail "Enter did not close the load dialog"
focus "$invoice"

# The summary preview: Alt+F R opens the parameters, Alt+R the preview; Esc closes the
step="The summary preview"
# preview, and the parameters with it.
keys alt+f
keys r
focus "Parametri riepilogo"
keys alt+r
focus "Anteprima Riepilogo"
keys ctrl+minus Next Prior
keys Escape
focus "$invoice"

# Delete it from the load dialog: Delete, Sì to the confirmation and No to the renumbering,
# each by its letter.
step="Delete it from"
keys ctrl+o
focus "Caricamento Fattura"
keys Delete
focus "Conferma"
keys s
focus "Aggiorna numero fatture"
keys n
focus "Caricamento Fattura"
ls "$WORK/prog/Fatture/"*.cft >/dev/null 2>&1 && fail "Delete did not delete the invoice"
keys Escape
# The deleted invoice was the one shown: the window no longer names it.
focus Velbora

# Ctrl+Q asks; S answers Sì.
step="Ctrl+Q asks"
keys ctrl+q
focus "Conferma"
keys s
gone() { ! kill -0 "$app" 2>/dev/null; }
wait_for 15 gone || fail "the program did not end after the confirmation"
wait "$app"; rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
echo "OK"
INSIDE

sessione_x 110 1024x768x24 bash "$WORK/inside.sh" "$WORK"
