# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the scripts that drive the real window under Xvfb; sourced inside the
# X session. Background processes are recorded in pids and ended on exit.
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

titles() { wmctrl -l 2>/dev/null | awk '{ $1 = $2 = $3 = ""; sub(/^ +/, ""); print }'; }
# wait_for SECONDS COMMAND...: true as soon as the command succeeds.
wait_for() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}
has_title() { titles | grep -Fxq "$1"; }

# casa DIR: the user's home, settings and runtime folder, all below DIR.
casa() {
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_RUNTIME_DIR="$1/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# avvia_wm LOG: starts the window manager and waits until it answers.
avvia_wm() {
  openbox --sm-disable >"$1" 2>&1 &
  pids+=($!)
  wait_for 15 wmctrl -m >/dev/null 2>&1 || {
    echo "FAIL: window manager did not start (display $DISPLAY); its log:"
    cat "$1"
    exit 1
  }
}

# For the scripts that drive the program with the keyboard alone: the active window, a
# failure that shows what was on screen and what the program said, and a bounded wait for
# the focus. `step` names where a script is, when it sets one.
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() { [ "$(active)" = "$1" ]; }
active_starts() { case "$(active)" in "$1"*) return 0 ;; esac; return 1; }
fail() {
  echo "FAIL: $*"
  echo "active window: $(active)"
  echo "windows:"; titles
  echo "program output:"; cat "$WORK/velbora.log"
  exit 1
}
# focus TITLE: waits until the window with this title has the keyboard focus.
focus() {
  wait_for 15 active_is "$1" || fail "the window \"$1\" did not get the focus (step: ${step:-})"
}
