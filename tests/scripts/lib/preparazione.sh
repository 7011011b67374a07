# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the scripts that run the program under Xvfb, sourced before the X
# session starts.
LIB_SCRIPT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# richiedi TOOL...: the test is skipped when one of them is missing.
richiedi() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "SKIP: $t not installed"; exit 0; }
  done
}

# programma_in WORK BUILD_DIR: the program and its templates in WORK/prog (it writes beside
# its executable), an empty home in WORK/home, and the in-session helpers in WORK.
programma_in() {
  [ -x "$2/velbora" ] || { echo "FAIL: $2/velbora missing"; exit 1; }
  mkdir -p "$1/prog/Report" "$1/home"
  cp "$2/velbora" "$1/prog/velbora"
  # The network module, opened from beside the executable.
  [ ! -e "$2/libvelbora-rete.so" ] || cp "$2/libvelbora-rete.so" "$1/prog/"
  cp "$2"/Report/*.frf "$1/prog/Report/"
  cp "$LIB_SCRIPT/finestra.sh" "$1/finestra.sh"
}

# sessione_x SECONDS SCREEN COMMAND...: the command inside a private X server (see
# sessione_x.sh), all of it ended after SECONDS.
sessione_x() {
  local limite=$1 schermo=$2; shift 2
  timeout "$limite" bash "$LIB_SCRIPT/sessione_x.sh" "$schermo" "$@"
}
