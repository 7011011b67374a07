#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the placement test of fixed-size dialogs on a private X server with a real window
# manager, where frames have title bars. Every wait is bounded.
# Usage: posizione_dialoghi.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=${1:?build folder}
TESTS="$BUILD_DIR/tests/velbora_tests"
source "$(dirname "$0")/lib/preparazione.sh"
richiedi Xvfb xauth mcookie openbox wmctrl
[ -x "$TESTS" ] || { echo "FAIL: $TESTS missing"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$LIB_SCRIPT/finestra.sh" "$WORK/finestra.sh"

cat >"$WORK/inside.sh" <<'INSIDE'
set -uo pipefail
WORK=$1 TESTS=$2
source "$WORK/finestra.sh"
casa "$WORK/home"
avvia_wm "$WORK/openbox.log"
QT_QPA_PLATFORM=xcb VELBORA_WM=1 "$TESTS" --gtest_filter='Posizionamento.*' 2>&1 | tee "$WORK/out.log"
rc=${PIPESTATUS[0]}
grep -q '\[  SKIPPED \]' "$WORK/out.log" && { echo "FAIL: the test did not run"; exit 1; }
exit $rc
INSIDE

sessione_x 100 1024x768x24 bash "$WORK/inside.sh" "$WORK" "$TESTS"
