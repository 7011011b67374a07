#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Types into the real window under a private X server, as a user does with the keyboard:
# a whole date in wizard step 3 and Tab out of it, then a search in the customer register
# and the deletion of the one customer it shows. The files written afterwards tell whether
# the date was read, Tab left the field, and the search showed the right row.
# Every wait is bounded.
# Usage: typing_window.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
TOOL="$BUILD_DIR/velbora-tabella"
source "$(dirname "$0")/lib/preparazione.sh"
richiedi Xvfb xauth mcookie openbox wmctrl xdotool
[ -x "$TOOL" ] || { echo "FAIL: $TOOL missing"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
programma_in "$WORK" "$BUILD_DIR"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
TOOL=$2
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
casa "$WORK/home"
fail() { echo "FAIL: $*"; titles; cat "$WORK/velbora.log"; exit 1; }
# Activates the window whose title matches and types keys or text into it.
keys() { local t=$1; shift; xdotool search --onlyvisible --name "^$t\$" windowactivate --sync >/dev/null 2>&1; sleep 0.3; xdotool key --delay 60 "$@"; }
text() { local t=$1; shift; xdotool search --onlyvisible --name "^$t\$" windowactivate --sync >/dev/null 2>&1; sleep 0.3; xdotool type --delay 60 "$@"; }

avvia_wm "$WORK/openbox.log"

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || fail "no window titled Velbora"

# A new invoice whose customer joins the register. Step 1: the name, then Shift+Tab from
# the first field back to the last two controls, the register box and Avanti; step 2 left
# empty (Alt+F presses Fatto).
new_invoice() {
  keys "Velbora.*" alt+f
  sleep 0.5
  xdotool key --delay 60 a
  wait_for 10 has_title "Passo 1: Inserire Cliente" || fail "wizard step 1 did not open"
  text "Passo 1: Inserire Cliente" "$1"
  keys "Passo 1: Inserire Cliente" shift+Tab shift+Tab space Tab space
  wait_for 10 has_title "Passo2: Inserire Articoli" || fail "wizard step 2 did not open"
  keys "Passo2: Inserire Articoli" alt+f
  wait_for 10 has_title "Passo 3: Informazioni generali" || fail "wizard step 3 did not open"
}

# Step 3 opens on the date field: its whole text is replaced by a date typed without
# separators, and one Tab leaves it for the VAT field, which then takes 10. Shift+Tab
# twice reaches Fatto.
new_invoice "Alfa"
keys "Passo 3: Informazioni generali" ctrl+a
text "Passo 3: Informazioni generali" "05032025"
keys "Passo 3: Informazioni generali" Tab ctrl+a
text "Passo 3: Informazioni generali" "10"
keys "Passo 3: Informazioni generali" shift+Tab shift+Tab space
wait_for 15 has_title "Velbora - Fattura1 - Alfa (5-3-2025)" || fail "the invoice was not committed as dated 5-3-2025"
header=$("$TOOL" dump "$WORK/prog/Fatture/Fattura1 - Alfa (5-3-2025).cft")
echo "$header" | grep -q "05/03/2025" || { echo "$header"; fail "the header does not carry the typed date"; }
echo "$header" | grep -Eq "(^|[^0-9,])10([^0-9,]|$)" || { echo "$header"; fail "the VAT typed after Tab is not 10"; }

# A second customer, today's date left as it is.
new_invoice "Bianchi srl"
keys "Passo 3: Informazioni generali" shift+Tab space
wait_for 15 bash -c "wmctrl -l | grep -q 'Velbora - Fattura1 - Bianchi srl'" || fail "the second invoice was not committed"

# The customer register: Bianchi srl, the last added, is the current row. A search for
# "alfa" shows Alfa alone; Tab into the list, Down onto its row and Ctrl+Delete delete it.
keys "Velbora.*" alt+t
sleep 0.5
xdotool key --delay 60 c
wait_for 10 has_title "Dati clienti" || fail "no window titled Dati clienti"
keys "Dati clienti" ctrl+f
text "Dati clienti" "alfa"
keys "Dati clienti" Tab Down ctrl+Delete
wait_for 10 has_title Conferma || fail "Ctrl+Delete on the list did not ask"
# No is the default: Return would keep the customer; S answers Sì.
keys Conferma s
sleep 0.5
keys "Dati clienti" Escape
wait_for 10 bash -c "! wmctrl -l | grep -q 'Dati clienti'" || fail "the register did not close"
customers=$("$TOOL" dump "$WORK/prog/Data/Clienti.DAT")
echo "$customers" | grep -q "Bianchi srl" || { echo "$customers"; fail "Bianchi srl, hidden by the search, is gone"; }
if echo "$customers" | grep -q "Alfa"; then echo "$customers"; fail "the customer shown was not deleted"; fi

wmctrl -c "$(titles | grep '^Velbora' | head -1)"
wait_for 10 has_title Conferma || fail "closing did not ask for confirmation"
keys Conferma Return
gone() { ! kill -0 "$app" 2>/dev/null; }
wait_for 15 gone || fail "the program did not end"
echo "OK"
INSIDE

sessione_x 110 1280x1024x24 bash "$WORK/inside.sh" "$WORK" "$TOOL"
