#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first start with the keyboard alone, in the real window under a private X server: the
# welcome page has the focus on its first step; F1 opens the guide there and in a dialog; Return opens the company data, Tab and
# Return the customers and the articles, Tab and Return the first invoice, after which the
# window names it. No click, no window activated by the script; every wait is bounded.
# Usage: benvenuto_tastiera.sh BUILD_DIR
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
keys() { sleep 0.3; xdotool key --delay 80 "$@"; }
write() { sleep 0.2; xdotool type --delay 40 "$1"; }

avvia_wm "$WORK/openbox.log"
"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || fail "no window titled Velbora"
step=start
focus Velbora

# F1 opens the guide beside the main window, and Esc closes it.
step="F1 in the main window"
keys F1
focus "Guida di Velbora"
keys Escape
focus Velbora

step="1. Dati della ditta"
keys Return
focus "Inserimento Ditta"
# F1 in a dialog: the guide comes in front of it and takes the keys until it is closed.
keys F1
focus "Guida di Velbora"
# F1 in the guide keeps it in front of the dialog.
keys F1
focus "Guida di Velbora"
keys Escape
focus "Inserimento Ditta"
write "Studio Bianchi"
keys alt+a
focus Velbora
wait_for 10 test -f "$WORK/prog/Data/Ditta.DAT" || fail "the company data was not saved"

step="2. Clienti e articoli"
keys Tab Return
focus "Dati clienti"
keys Escape
focus "Dati articoli"
keys Escape
focus Velbora

step="3. La prima fattura"
keys Tab Return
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
wait_for 20 active_starts "Velbora - Fattura1 - Rossi Mario" || fail "the first invoice is not shown"

step="quit"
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
