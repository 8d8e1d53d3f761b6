#!/usr/bin/env bash
# The look-back commands on a 50-year diary (18,262 day pages), whole processes, with the
# search index in place: `--on-this-day MM/DD` and `--stats YYYY` against `--search` of one
# word, in turns. Target: neither slower than the search. Prints the medians.
# Usage: bench/lookback_commands.sh build/src/zeruriru4 [RUNS] [DIARY]
#   (RUNS per command, default 15; DIARY: a folder holding "Diary" from make_lifetime_diary.py,
#   written anew when left out)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
runs=${2:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-lookback.XXXXXX")
trap 'rm -rf "$work"' EXIT
diary=${3:-$work/diary}
[ -d "$diary/Diary" ] || python3 "$here/make_lifetime_diary.py" "$diary" 50 >/dev/null
mkdir -p "$work/program"
cp "$exe" "$work/program/zeruriru4"
cp "$(dirname "$exe")/libzeruriru4-window.so" "$work/program/" 2>/dev/null || true
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$diary" >"$work/program/kovrane4.ini"
echo "diary: $(find "$diary/Diary" -name '*.html' | wc -l) day pages"

python3 - "$work/program/zeruriru4" "$runs" <<'PY'
import statistics, subprocess, sys, time
exe, runs = sys.argv[1], int(sys.argv[2])
commands = {
    "--search 学校": [exe, "--search", "学校"],
    "--on-this-day 06/14": [exe, "--on-this-day", "06/14"],
    "--stats 2020": [exe, "--stats", "2020"],
}
subprocess.run(commands["--search 学校"], stdout=subprocess.DEVNULL)  # the index, built once
times = {name: [] for name in commands}
for _ in range(runs):
    for name, cmd in commands.items():  # in turns: a machine that slows slows them all
        start = time.perf_counter()
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[name].append(time.perf_counter() - start)
        assert done.returncode in (0, 1), (name, done.returncode)
for name, t in times.items():
    print(f"{name:22s} median {statistics.median(t)*1000:6.1f} ms  (min {min(t)*1000:.1f})")
PY
