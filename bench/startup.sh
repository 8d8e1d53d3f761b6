#!/usr/bin/env bash
# Start-up time: process start to main window on screen, median of 7 cold starts under
# Xvfb, next to a bare Qt window with one text box. The two programs take turns, so a
# drift of the machine weighs on both alike. Builds a Release build in build-release.
set -euo pipefail
cd "$(dirname "$0")/.."

for p in xvfb xauth; do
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

export ZERURIRU4_QUIT_WHEN_SHOWN=1
xvfb-run -a -s '-screen 0 1280x1024x24' python3 - "$work" "${RUNS:-7}" <<'PY'
import statistics, subprocess, sys, time

work, runs = sys.argv[1], int(sys.argv[2])

def cold():
    # Cold: empty the page cache where the machine allows it.
    subprocess.run(["sync"])
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
    except OSError:
        pass

def start(program):
    cold()
    begin = time.perf_counter()
    subprocess.run([f"{work}/{program}"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - begin) * 1000

times = {"barewindow": [], "zeruriru4": []}
for _ in range(runs):
    for program in times:
        times[program].append(start(program))
bare = statistics.median(times["barewindow"])
ours = statistics.median(times["zeruriru4"])
print("bare     ", " ".join(f"{t:.0f}" for t in times["barewindow"]))
print("zeruriru4", " ".join(f"{t:.0f}" for t in times["zeruriru4"]))
print(f"median bare {bare:.1f} ms, zeruriru4 {ours:.1f} ms, ratio {ours / bare:.2f}")
PY
