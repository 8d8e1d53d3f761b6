#!/usr/bin/env bash
# How to pack the window's pictures: the program built four ways (ZERURIRU4_PICTURES mixed,
# raw, compressed, drawn), each started cold under Xvfb in turns with the others on a diary of
# this month; medians of start to window shown and of peak memory, and the executable's size.
# RUNS=n sets the number of starts of each (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."

for p in xvfb xauth time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$p" >/dev/null
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for v in mixed raw compressed drawn; do
  dir=build-rel-$v
  [ $v = mixed ] && dir=build-release # the packing built by default, as bench/startup.sh uses
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZERURIRU4_PICTURES=$v >/dev/null
  cmake --build "$dir" --target zeruriru4 >/dev/null
  mkdir -p "$work/$v/diary"
  cp "$dir/src/zeruriru4" "$dir/src/libzeruriru4-window.so" "$work/$v/"
  printf '[Kovrane4]\r\nDiaryDir=%s/diary\r\n' "$work/$v" >"$work/$v/kovrane4.ini"
done

PYTHONPATH="$PWD/bench" xvfb-run -a -s '-screen 0 1280x1024x24' python3 - "$work" "${RUNS:-9}" <<'PY'
import os, statistics, sys
from coldstart import start

work, runs = sys.argv[1], int(sys.argv[2])
variants = ["mixed", "raw", "compressed", "drawn"]

shown = {v: [] for v in variants}
memory = {v: [] for v in variants}
for _ in range(runs):
    for v in variants:
        s, _, m = start([f"{work}/{v}/zeruriru4"])
        shown[v].append(s)
        memory[v].append(m)
for v in variants:
    size = sum(os.path.getsize(f"{work}/{v}/{f}")
               for f in ("zeruriru4", "libzeruriru4-window.so")) / 1024 / 1024
    print(f"{v:10} shown {statistics.median(shown[v]):6.1f} ms  peak "
          f"{statistics.median(memory[v]) / 1024:5.1f} MiB  program {size:4.2f} MB  "
          f"(starts: {' '.join(f'{t:.0f}' for t in shown[v])})")
PY
