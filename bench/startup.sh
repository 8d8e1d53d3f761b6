#!/usr/bin/env bash
# Start-up time and peak memory: process start to main window on screen, and on to the
# topics in (their groups, all that start-up reads of them), medians of 15 cold starts under
# Xvfb, next to a bare Qt window with one text box (and that box showing one Japanese line).
# Peak memory is that of the whole run, topics included. The programs take turns, so a drift
# of the machine weighs on all alike. Builds a Release build in build-release.
#   bench/startup.sh             a diary folder of this month only, no topics
#   bench/startup.sh --lifetime  30 years of day pages (bench/make_lifetime_diary.py) and a
#                                topic file of 10,000 items
# RUNS=n sets the number of starts.
set -euo pipefail
cd "$(dirname "$0")/.."

for p in xvfb xauth time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$p" >/dev/null
done
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target zeruriru4 barewindow >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build-release/src/zeruriru4 build-release/src/libzeruriru4-window.so \
  build-release/bench/barewindow "$work/"
mkdir -p "$work/diary"
printf '[Kovrane4]\r\nDiaryDir=%s/diary\r\n' "$work" >"$work/kovrane4.ini"
if [ "${1:-}" = "--lifetime" ]; then
  python3 bench/make_lifetime_diary.py "$work/diary" 30 "$(date +%F)"
  # 10,000 topic items: texts, files (half of them existing) and web addresses, a few a day.
  python3 - "$work" <<'PY'
import datetime, os, random, sys
work = sys.argv[1]
rng = random.Random(20020614)
os.makedirs(f"{work}/files", exist_ok=True)
lines, day = [], datetime.date(1997, 1, 1)
for i in range(10000):
    if i % 3 == 0:
        day += datetime.timedelta(days=1)
    group, topic = f"0:{day:%Y/%m/%d}", f"1:話題{rng.randint(1, 40)}"
    kind = i % 3
    if kind == 0:
        lines += [group, topic, f"2:0:メモその{i} 牛乳と卵を買う"]
    elif kind == 1:
        path = f"{work}/files/file{i}.txt"
        if i % 2:
            open(path, "w").close()
        lines += [group, topic, f"2:1:資料{i}", f"2:  {path}"]
    else:
        lines += [group, topic, f"2:2:サイト{i}", f"2:  https://example.com/page/{i}"]
with open(f"{work}/topic.sav", "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
print(f"{len(lines)} topic lines")
PY
fi

PYTHONPATH="$PWD/bench" xvfb-run -a -s '-screen 0 1280x1024x24' python3 - "$work" "${RUNS:-15}" <<'PY'
import statistics, sys
from coldstart import start as cold_start

work, runs = sys.argv[1], int(sys.argv[2])

# The bare window with one line of Japanese in its box: what showing Japanese costs any
# window (a Japanese font loaded and shaped), for comparison.
commands = {"barewindow": ["barewindow"], "zeruriru4": ["zeruriru4"],
            "bare+日本語": ["barewindow", "日記を書いて、そのまま公開する。"]}

def start(program):
    return cold_start([f"{work}/{commands[program][0]}"] + commands[program][1:])

names = ["barewindow", "zeruriru4", "bare+日本語"]
shown = {n: [] for n in names}
ready = {n: [] for n in names}
memory = {n: [] for n in names}
for _ in range(runs):
    for program in names:
        s, r, m = start(program)
        shown[program].append(s)
        ready[program].append(r)
        memory[program].append(m)
for program in names:
    print(f"{program:10} shown", " ".join(f"{t:.0f}" for t in shown[program]))
    print(f"{program:10} ready", " ".join(f"{t:.0f}" for t in ready[program]))
bare = statistics.median(shown["barewindow"])
ours = statistics.median(shown["zeruriru4"])
ours_ready = statistics.median(ready["zeruriru4"])
print(f"median to the window shown: bare {bare:.1f} ms, zeruriru4 {ours:.1f} ms, "
      f"ratio {ours / bare:.2f}")
print(f"median to the topics in: zeruriru4 {ours_ready:.1f} ms, ratio {ours_ready / bare:.2f}")
bm = statistics.median(memory["barewindow"]) / 1024
om = statistics.median(memory["zeruriru4"]) / 1024
print(f"peak memory (topics in): bare {bm:.1f} MiB, zeruriru4 {om:.1f} MiB, ratio {om / bm:.2f}")
ja = statistics.median(shown["bare+日本語"])
jm = statistics.median(memory["bare+日本語"]) / 1024
print(f"bare window showing one Japanese line: {ja:.1f} ms ({ja / bare:.2f} of bare), "
      f"{jm:.1f} MiB ({jm / bm:.2f} of bare); zeruriru4 against it: {ours / ja:.2f} time, "
      f"{om / jm:.2f} memory")
PY
