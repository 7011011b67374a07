#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The SMTP password through a real Secret Service: gnome-keyring in a private D-Bus
# session, its keyring unlocked by a throwaway password, in a throwaway home.
# Usage: portachiavi.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
CASA="$(mktemp -d)"
trap 'rm -rf "$CASA"' EXIT
export HOME="$CASA" XDG_DATA_HOME="$CASA/dati" XDG_RUNTIME_DIR="$CASA/run" XDG_CONFIG_HOME="$CASA/config"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
USCITA="$CASA/uscita.txt"
timeout 100 dbus-run-session -- bash -c '
  printf "prova-usa-e-getta" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  VELBORA_SECRET_SERVICE=1 QT_QPA_PLATFORM=offscreen "$1/tests/velbora_tests" \
    --gtest_filter=SicurezzaMailTest.KeychainOfARealSecretService' _ "$BUILD" >"$USCITA" 2>&1 || {
  cat "$USCITA"
  exit 1
}
cat "$USCITA"
# A skipped test proves nothing.
grep -q '^\[  PASSED  \] 1 test' "$USCITA"
! grep -q 'SKIPPED' "$USCITA"
