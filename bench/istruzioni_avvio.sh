#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost in instructions, repeatable where the machine is busy: callgrind counts every
# instruction of the process, the loader's included, from its start until the window has
# first been painted and sent to the screen (the end of the first
# QWidgetRepaintManager::paintAndFlush), for the minimal Qt main window and for Velbora with
# an empty and with a realistic data folder (as bench/tempo_avvio.sh lays them out), under a
# private X server with a window manager.
# Usage: bench/istruzioni_avvio.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=$(cd "${1:?build folder}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/tests/scripts/lib/preparazione.sh"
source "$ROOT/bench/cartelle_avvio.sh"
richiedi Xvfb openbox wmctrl valgrind xauth
bench_presenti "$BUILD_DIR" velbora_finestra_minima velbora_dati_avvio

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cartelle_avvio "$WORK" "$BUILD_DIR"

cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
unset QT_QPA_PLATFORM
source "$WORK/vuota/finestra.sh"
casa "$WORK/vuota/home"
avvia_wm "$WORK/openbox.log"

conta() { # LABEL PROGRAM [ARGUMENTS]: the instructions up to the first painting, in WORK/LABEL
  local etichetta=$1 uscita=$WORK/cg.$1
  shift
  mkdir -p "$uscita"
  # The first dump (out.1) is written when the first painting ends; the run is ended then.
  valgrind --tool=callgrind --dump-instr=no --dump-line=no \
    --dump-after='QWidgetRepaintManager::paintAndFlush*' \
    --callgrind-out-file="$uscita/out" "$@" >"$uscita/log" 2>&1 &
  local pid=$!
  for _ in $(seq 1200); do
    [ -s "$uscita/out.1" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  [ -s "$uscita/out.1" ] || { echo "FAIL: $etichetta drew nothing"; cat "$uscita/log"; exit 1; }
  sed -n 's/^summary: //p' "$uscita/out.1" >"$WORK/$etichetta"
}
# A first run of Velbora in each folder, not counted: the settings are created, as at any
# start after the first.
conta scarto_v "$WORK/vuota/prog/velbora"
conta scarto_r "$WORK/realistica/prog/velbora"
conta minima "$WORK/velbora_finestra_minima"
conta velbora_vuota "$WORK/vuota/prog/velbora"
conta velbora_realistica "$WORK/realistica/prog/velbora"
INSIDE

# A private X server that picks its own display, and a session bus, as on a desktop:
# without one every start would launch its own.
sessione=(bash "$ROOT/tests/scripts/lib/sessione_x.sh" 1280x1024x24)
if command -v dbus-run-session >/dev/null; then
  timeout 900 "${sessione[@]}" dbus-run-session -- bash "$WORK/inside.sh" "$WORK"
else
  timeout 900 "${sessione[@]}" bash "$WORK/inside.sh" "$WORK"
fi

m=$(cat "$WORK/minima")
printf '%-22s %14s %10s\n' "program" "instructions" "/ minimal"
for e in minima velbora_vuota velbora_realistica; do
  v=$(cat "$WORK/$e")
  printf '%-22s %14s %10s\n' "$e" "$v" "$(awk -v v="$v" -v m="$m" 'BEGIN { printf "%.3f", v / m }')"
done
if [ -n "${CONSERVA:-}" ]; then
  mkdir -p "$CONSERVA" && cp -r "$WORK"/cg.* "$CONSERVA"/
fi
