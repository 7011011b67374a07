# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the start-up benchmarks (tempo_avvio.sh, istruzioni_avvio.sh), after
# tests/scripts/lib/preparazione.sh.

# bench_presenti BUILD_DIR PROGRAM...: every benchmark program named is built.
bench_presenti() {
  local build=$1 t
  shift
  for t in "$@"; do
    [ -x "$build/bench/$t" ] || { echo "FAIL: $build/bench/$t missing"; exit 1; }
  done
}

# cartelle_avvio WORK BUILD_DIR: the two folders Velbora starts in, each the program's own
# folder as for a program copied to a writable folder: WORK/vuota with no data, and
# WORK/realistica (1,000 customers, 500 articles, this year's index of 10,000 invoices
# with their files, the last invoice 50 lines); the minimal window beside them in WORK.
cartelle_avvio() {
  local work=$1 build=$2
  programma_in "$work/vuota" "$build"
  programma_in "$work/realistica" "$build"
  echo "writing the realistic data folder..."
  "$build/bench/velbora_dati_avvio" "$work/realistica/prog" >/dev/null
  cp "$build/bench/velbora_finestra_minima" "$work/"
}
