#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time: from the start of the process to the main window drawn on the screen, for
# Velbora and for a minimal Qt main window built with the same compiler and flags (a menu, a
# toolbar button and a status line; also an empty window, the bare floor), under a private X
# server (Xvfb, the display chosen by the server) with a window manager (openbox). Velbora
# starts with an empty data folder and with a realistic one (1,000 customers, 500 articles,
# this year's index of 10,000 invoices with their files, the last invoice 50 lines). The runs
# are interleaved, RUNS of each (default 9); the medians and their ratios are printed.
# Usage: bench/tempo_avvio.sh BUILD_DIR [RUNS]
set -euo pipefail

BUILD_DIR=$(cd "${1:?build folder}" && pwd)
RUNS=${2:-9}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/tests/scripts/lib/preparazione.sh"
source "$ROOT/bench/cartelle_avvio.sh"
richiedi Xvfb openbox wmctrl xauth
bench_presenti "$BUILD_DIR" velbora_attesa_finestra velbora_finestra_minima velbora_dati_avvio

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cartelle_avvio "$WORK" "$BUILD_DIR"

cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1 BUILD_DIR=$2 RUNS=$3
unset QT_QPA_PLATFORM
source "$WORK/vuota/finestra.sh"
casa "$WORK/vuota/home"
avvia_wm "$WORK/openbox.log"

misura() { # LABEL PROGRAM [ARGUMENTS]: one run, its time to the first drawing appended to WORK/LABEL
  local etichetta=$1 t
  shift
  t=$("$BUILD_DIR/bench/velbora_attesa_finestra" "$@") || { echo "FAIL: $etichetta"; exit 1; }
  echo "${t#* }" >>"$WORK/$etichetta"
}
# A first run of each, not counted: the libraries and files come into the page cache, the
# settings are created.
for d in vuota realistica; do
  misura scarto "$WORK/$d/prog/velbora"
done
misura scarto "$WORK/velbora_finestra_minima"
for ((i = 0; i < RUNS; i++)); do
  misura minima "$WORK/velbora_finestra_minima"
  misura velbora_vuota "$WORK/vuota/prog/velbora"
  misura nuda "$WORK/velbora_finestra_minima" --vuota
  misura velbora_realistica "$WORK/realistica/prog/velbora"
done
INSIDE

# A private X server that picks its own display, and a session bus, as on a desktop:
# without one every start would launch its own.
sessione=(bash "$ROOT/tests/scripts/lib/sessione_x.sh" 1280x1024x24)
if command -v dbus-run-session >/dev/null; then
  timeout 600 "${sessione[@]}" dbus-run-session -- bash "$WORK/inside.sh" "$WORK" "$BUILD_DIR" "$RUNS"
else
  timeout 600 "${sessione[@]}" bash "$WORK/inside.sh" "$WORK" "$BUILD_DIR" "$RUNS"
fi

mediana() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "load: $(uptime | sed 's/.*load average: //')"
m=$(mediana "$WORK/minima") n=$(mediana "$WORK/nuda")
echo "minimal window: $m ms ($(sort -n "$WORK/minima" | tr '\n' ' '))"
echo "empty window:   $n ms ($(sort -n "$WORK/nuda" | tr '\n' ' '))"
printf '%-12s %13s %18s %6s %18s\n' "data folder" "velbora (ms)" "/ minimal window" "goal" "/ empty window"
for d in vuota realistica; do
  v=$(mediana "$WORK/velbora_$d")
  r=$(awk -v v="$v" -v m="$m" 'BEGIN { printf "%.2f", v / m }')
  rn=$(awk -v v="$v" -v n="$n" 'BEGIN { printf "%.2f", v / n }')
  esito=$(awk -v r="$r" 'BEGIN { print (r <= 1.3) ? "met" : "MISSED" }')
  nome=$([ $d = vuota ] && echo empty || echo realistic)
  printf '%-12s %13s %11s %6s %-6s %11s\n' "$nome" "$v" "$r" "<= 1.3" "$esito" "$rn"
  echo "  runs: $(sort -n "$WORK/velbora_$d" | tr '\n' ' ')"
done
