#!/usr/bin/env bash
# The search on a 30-year diary (about 11,000 day pages of 1-3 KB), whole processes, in one
# run: `zeruriru4 --search WORD` with its index in place against `grep -rlF` of the word's
# Shift-JIS bytes over the same folder, in turns, for a dozen words; and the index built
# from nothing. Prints the medians.
# Usage: bench/search.sh build/src/zeruriru4 [RUNS]    (RUNS per word and program, default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
runs=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-search.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$here/make_lifetime_diary.py" "$work/diary" 30 >/dev/null
mkdir -p "$work/program"
cp "$exe" "$work/program/zeruriru4"
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"
echo "diary: $(find "$work/diary/Diary" -name '*.html' | wc -l) day pages, $(du -sh "$work/diary" | cut -f1)"

python3 - "$work" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
work, runs = sys.argv[1], int(sys.argv[2])
exe = os.path.join(work, "program", "zeruriru4")
diary = os.path.join(work, "diary", "Diary")
index = os.path.join(work, "program", "search.idx")

def timed(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.stdout

builds = []
for _ in range(3):
    if os.path.exists(index):
        os.remove(index)
    builds.append(timed([exe, "--search", "学校"])[0])
print(f"index built from nothing (whole process, median of 3): {statistics.median(builds)*1000:.0f} ms, "
      f"index {os.path.getsize(index)/1e6:.1f} MB")

words = ["学校", "ｺｰﾋｰ", "珈琲", "髙橋さん", "①番線", "㈱山田商店", "C++", "AT&T", "京都", "ピアノ",
         "紅葉", "映画"]
ours_all, grep_all, ratios = [], [], []
print(f"{'word':<10} {'days':>6} {'ours ms':>8} {'grep ms':>8} {'ratio':>6}")
for word in words:
    ours, grep = [], []
    for _ in range(runs):
        t, out = timed([exe, "--search", word])
        ours.append(t)
        t, _ = timed(["grep", "-rlF", word.encode("cp932"), diary])
        grep.append(t)
    o, g = statistics.median(ours), statistics.median(grep)
    ours_all.append(o); grep_all.append(g); ratios.append(o / g)
    days = out.count(b"\n")
    print(f"{word:<10} {days:>6} {o*1000:>8.1f} {g*1000:>8.1f} {o/g:>6.2f}")
print(f"median over the words: ours {statistics.median(ours_all)*1000:.1f} ms, "
      f"grep {statistics.median(grep_all)*1000:.1f} ms, ratio {statistics.median(ratios):.2f}")
PY
