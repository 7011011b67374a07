#!/usr/bin/env bash
# Starts the real program under a private X server with a small window manager, waits for
# the main window, closes it by its frame as a user would, answers the confirmation and
# checks that the program ends having saved its registers. Every wait is bounded.
# Usage: smoke_window.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
EXE="$BUILD_DIR/velbora"
for tool in xvfb-run Xvfb openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done
[ -x "$EXE" ] || { echo "FAIL: $EXE missing"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The program writes beside its executable and into the user's settings: keep both here.
mkdir -p "$WORK/prog" "$WORK/home"
cp "$EXE" "$WORK/prog/velbora"

cp "$(dirname "$0")/lib/finestra.sh" "$WORK/finestra.sh"
cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
source "$WORK/finestra.sh"
has_title() { titles | grep -Fxq "$1"; }

openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
pids+=($!)
wait_for 15 wmctrl -m >/dev/null 2>&1 || { echo "FAIL: window manager did not start"; exit 1; }

"$WORK/prog/velbora" >"$WORK/velbora.log" 2>&1 &
app=$!
pids+=($app)
wait_for 30 has_title Velbora || { echo "FAIL: no window titled Velbora"; titles; cat "$WORK/velbora.log"; exit 1; }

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
echo "OK"
INSIDE

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$WORK/inside.sh" "$WORK"
