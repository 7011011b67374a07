#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the table reader fuzzer with clang and runs it on fuzz/corpus for SECONDS seconds.
# New inputs worth keeping land in fuzz/corpus (minimized again once it grows past 200
# files); crashes, leaks and time-outs in fuzz/artifacts.
#   fuzz/run.sh 600
set -euo pipefail
SECONDS_TO_RUN="${1:?usage: fuzz/run.sh SECONDS}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
CORPUS="$ROOT/fuzz/corpus"
FUZZER="$BUILD/fuzz/table_reader_fuzzer"

cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELBORA_FUZZ=ON -DVELBORA_TESTS=OFF -DVELBORA_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target table_reader_fuzzer -j 2

mkdir -p "$CORPUS" "$ROOT/fuzz/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$ROOT"
"$FUZZER" "$CORPUS" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$ROOT/fuzz/artifacts/" -print_final_stats=1

# Keep the corpus small enough for git: the named seeds plus whatever reaches code they do
# not (edges only; hit counts alone would keep a few hundred near-twins).
if [ "$(find "$CORPUS" -type f | wc -l)" -gt 200 ]; then
  MIN="$(mktemp -d "$ROOT/fuzz/corpus-min.XXXXXX")"
  /usr/bin/python3 -B "$ROOT/fuzz/make_seeds.py" "$MIN"
  "$FUZZER" -merge=1 -use_counters=0 -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$MIN" "$CORPUS"
  rm -rf "$CORPUS"
  mv "$MIN" "$CORPUS"
  echo "corpus minimized to $(find "$CORPUS" -type f | wc -l) files"
fi
