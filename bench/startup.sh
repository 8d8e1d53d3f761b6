#!/usr/bin/env bash
# Start-up time: process start to main window on screen, median of 7 cold starts under
# Xvfb, next to a bare Qt window with one text box. Needs a Release build in build-release.
set -euo pipefail
cd "$(dirname "$0")/.."

for p in xvfb xauth hyperfine; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$p" >/dev/null
done
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target zeruriru4 barewindow >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build-release/src/zeruriru4 build-release/bench/barewindow "$work/"
mkdir -p "$work/diary"
printf '[Kovrane4]\r\nDiaryDir=%s/diary\r\n' "$work" >"$work/kovrane4.ini"

# Cold: drop the page cache before each run where the machine allows it.
prepare='sync'
if echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; then
  prepare='sync; echo 3 > /proc/sys/vm/drop_caches'
fi

export ZERURIRU4_QUIT_WHEN_SHOWN=1
xvfb-run -a -s '-screen 0 1280x1024x24' \
  hyperfine --runs 7 --warmup 0 --prepare "$prepare" --export-json "$work/times.json" \
  -n bare "$work/barewindow" -n zeruriru4 "$work/zeruriru4"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"median bare {r['bare']*1000:.1f} ms, zeruriru4 {r['zeruriru4']*1000:.1f} ms, "
      f"ratio {r['zeruriru4']/r['bare']:.2f}")
PY
