#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a private X server. Xvfb chooses a free display itself (-displayfd)
# and writes its number once it accepts clients, so no display number is ever guessed and
# runs started together never meet another X server. Only clients holding the session's
# cookie may connect. The server ends with the command, whose exit code this gives back.
# Usage: sessione_x.sh SCREEN COMMAND...      (SCREEN such as 1024x768x24)
set -uo pipefail
schermo=${1:?screen}; shift

dir=$(mktemp -d)
xvfb=
fine() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$dir"
}
trap fine EXIT
trap 'exit 143' TERM INT HUP

export XAUTHORITY="$dir/Xauthority"
cookie=$(mcookie)
: >"$XAUTHORITY"
# The server takes every cookie of its file whatever display an entry names; the clients
# get the entry of the real display once it is known.
xauth -q add :0 . "$cookie" 2>>"$dir/xauth.log"
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "$schermo" -nolisten tcp -auth "$XAUTHORITY" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!

# read succeeds only on a whole line: the number and its line feed.
numero=
fine_attesa=$((SECONDS + 20))
until read -r numero 2>/dev/null <"$dir/display" && [[ $numero =~ ^[0-9]+$ ]]; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $SECONDS -ge $fine_attesa ]; then
    echo "FAIL: Xvfb did not start"
    cat "$dir/xvfb.log"
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$numero"
xauth -q add "$DISPLAY" . "$cookie" 2>>"$dir/xauth.log"

# In the background, so that a TERM from timeout ends the server at once.
"$@" &
wait $!
