#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The 20-line invoice to PDF, set against headless Chromium printing the same invoice's
# HTML export to PDF, measured in one run on this machine. Goal: ours < 1/10 of Chromium's.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v chromium >/dev/null; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q chromium
fi
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBORA_TESTS=OFF >/dev/null
cmake --build build-release --target velbora_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=${RUNS:-7}

VELBORA_BENCH_HTML="$tmp/fattura.html" QT_QPA_PLATFORM=offscreen build-release/bench/velbora_bench \
    --benchmark_filter='BM_PreparaEdEsportaPdf/20$' --benchmark_repetitions="$runs" \
    --benchmark_format=json >"$tmp/ours.json"

: >"$tmp/chromium.txt"
for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$tmp/profile$i" --print-to-pdf="$tmp/chromium$i.pdf" \
        "file://$tmp/fattura.html" >/dev/null 2>&1
    end=$(date +%s%N)
    test -s "$tmp/chromium$i.pdf"
    echo $(( (end - start) / 1000 )) >>"$tmp/chromium.txt"
done

/usr/bin/python3 - "$tmp/ours.json" "$tmp/chromium.txt" <<'PY'
import json, statistics, sys
ours = json.load(open(sys.argv[1]))
times = [b["real_time"] for b in ours["benchmarks"] if b.get("run_type") == "iteration"]
unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[ours["benchmarks"][0]["time_unit"]]
ours_ms = statistics.median(times) * unit
chrome_ms = statistics.median(int(l) / 1000 for l in open(sys.argv[2]) if l.strip())
ratio = ours_ms / chrome_ms
print(f"Velbora, 20-line invoice prepared and exported to PDF: {ours_ms:9.2f} ms (median)")
print(f"Chromium --headless --print-to-pdf of its HTML export: {chrome_ms:9.2f} ms (median)")
print(f"ratio {ratio:.4f} (goal < 0.1): {'met' if ratio < 0.1 else 'MISSED'}")
PY
