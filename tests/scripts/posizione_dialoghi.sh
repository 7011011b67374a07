#!/usr/bin/env bash
# Runs the placement test of fixed-size dialogs on a private X server with a real window
# manager, where frames have title bars. Every wait is bounded.
# Usage: posizione_dialoghi.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
TESTS="$BUILD_DIR/tests/velbora_tests"
for tool in xvfb-run Xvfb openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done
[ -x "$TESTS" ] || { echo "FAIL: $TESTS missing"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home"

cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1 TESTS=$2
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
end=$((SECONDS + 15))
until wmctrl -m >/dev/null 2>&1; do
  [ $SECONDS -ge $end ] && { echo "FAIL: window manager did not start"; exit 1; }
  sleep 0.2
done
QT_QPA_PLATFORM=xcb VELBORA_WM=1 "$TESTS" --gtest_filter='Posizionamento.*' 2>&1 | tee "$WORK/out.log"
rc=${PIPESTATUS[0]}
grep -q '\[  SKIPPED \]' "$WORK/out.log" && { echo "FAIL: the test did not run"; exit 1; }
exit $rc
INSIDE

timeout 100 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$WORK/inside.sh" "$WORK" "$TESTS"
