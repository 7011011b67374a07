#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real program under a private X server with the keyboard alone: the customer
# and article registers filled, a new invoice through the three wizard steps with the
# customer and the articles picked by typing their first letters (the keys it takes are
# counted and printed), loading it again (Ctrl+O, Enter), the summary preview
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
[ -x "$BUILD_DIR/velbora-tabella" ] && cp "$BUILD_DIR/velbora-tabella" "$WORK/velbora-tabella"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
casa "$WORK/home"
# Every key pressed is counted (a chord such as Alt+A is one press): the count of a new
# invoice is printed.
pressed=0
keys() { sleep 0.3; pressed=$((pressed + $#)); xdotool key --delay 80 "$@"; }
write() { sleep 0.2; pressed=$((pressed + ${#1})); xdotool type --delay 40 "$1"; }

avvia_wm "$WORK/openbox.log"

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || fail "no window titled Velbora"
step=start
focus Velbora

# The registers, filled from the keyboard: Alt+T and a letter opens one; the focus is in
# its first field; Alt+A adds, Ctrl+N empties the fields for the next, Esc closes.
step="The customer register"
keys alt+t c
focus "Dati clienti"
write "Bar Roma"
keys alt+a ctrl+n
write "Pizzeria Napoli Express"
keys Tab
write "Via Toledo 1"
keys alt+a ctrl+n
write "Trattoria da Gino"
keys alt+a Escape
focus Velbora
step="The article register"
keys alt+t a
focus "Dati articoli"
for articolo in "Consulenza|ore|Analisi dei conti|50" "Sopralluogo|ore|Visita al cantiere|35,50" \
                "Materiale elettrico|pz.|Cavi e morsetti|1.234,56"; do
  IFS='|' read -r nome misura descrizione prezzo <<<"$articolo"
  keys ctrl+n
  write "$nome"; keys Tab
  write "$misura"; keys Tab
  write "$descrizione"; keys Tab
  write "$prezzo"; keys alt+a
done
keys Escape
focus Velbora

# A new invoice of three lines: Ctrl+N; the customer picked by typing "pizz" and Tab; each
# article by its first letters and Tab (its description, unit and price follow), Tab to
# the quantity; Alt+A for the next line, Alt+F after the last and Alt+F in step 3.
step="A new invoice"
pressed=0
keys ctrl+n
focus "Passo 1: Inserire Cliente"
write "pizz"
keys Tab
keys alt+a
focus "Passo2: Inserire Articoli"
write "con"; keys Tab Tab; write "2"; keys alt+a
write "sop"; keys Tab Tab; write "1"; keys alt+a
write "mat"; keys Tab Tab; write "3"; keys alt+f
focus "Passo 3: Informazioni generali"
keys alt+f
wait_for 20 active_starts "Velbora - Fattura1 - Pizzeria Napoli Express" || fail "the new invoice is not shown"
echo "keys for a new 3-line invoice: $pressed"
ls "$WORK/prog/Fatture/"*.cft >/dev/null 2>&1 || fail "the invoice files were not written"
# The three lines, each with the register's price times the quantity typed.
if [ -x "$WORK/velbora-tabella" ]; then
  righe=$("$WORK/velbora-tabella" dump "$(ls "$WORK/prog/Fatture/"*.aft | head -1)")
  for atteso in Consulenza Sopralluogo "Materiale elettrico" 3703; do
    grep -q "$atteso" <<<"$righe" || fail "the invoice lines lack $atteso: $righe"
  done
fi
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

# Delete it from the load dialog: Delete, Sì to the confirmation by its letter (the year's
# last invoice: no renumbering question).
step="Delete it from"
keys ctrl+o
focus "Caricamento Fattura"
keys Delete
focus "Conferma"
keys s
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
