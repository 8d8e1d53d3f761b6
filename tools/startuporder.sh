#!/usr/bin/env bash
# Writes src/startup.syms: the functions of the executable and of the window library that a
# start runs, from the window's first line to its topic groups read. The link lays them out
# together in that order (see the top CMakeLists.txt), so that a start maps and keeps only
# their pages of the program's code. Run again after a change to what a start does; a name
# that no longer exists is passed over, a new function lies with the rest of the code.
# Needs valgrind and Xvfb; builds the Release build in build-release.
set -euo pipefail
cd "$(dirname "$0")/.."

for p in valgrind xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$p" >/dev/null
done
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target zeruriru4 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build-release/src/zeruriru4 build-release/src/libzeruriru4-window.so "$work/"
# A diary of a year, today's page among them, and a topic file, so that a start reads a
# page, the month and the topic groups.
python3 bench/make_lifetime_diary.py "$work/diary" 1 "$(date +%F)" >/dev/null
printf '[Kovrane4]\r\nDiaryDir=%s/diary\r\n' "$work" >"$work/kovrane4.ini"
printf '0:2002/06/14\r\n1:買い物\r\n2:0:卵と牛乳\r\n0:2002/06/15\r\n1:資料\r\n2:2:サイト\r\n2:  https://example.com/\r\n' |
  iconv -f UTF-8 -t CP932 >"$work/topic.sav"

ZERURIRU4_QUIT_WHEN_SHOWN=1 xvfb-run -a -s '-screen 0 1280x1024x24' \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/calls" \
  "$work/zeruriru4" >/dev/null 2>&1

python3 - "$work" >src/startup.syms <<'PY'
import re, sys
work = sys.argv[1]
binaries = {f"{work}/zeruriru4", f"{work}/libzeruriru4-window.so"}
objects, functions, current, ran = {}, {}, None, set()
for line in open(f"{work}/calls"):
    m = re.match(r"(c?)ob=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(3):
            objects[m.group(2)] = m.group(3).strip()
        if not m.group(1):
            current = objects.get(m.group(2))
        continue
    m = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(3):
            functions[m.group(2)] = m.group(3).strip()
        name = functions[m.group(2)]
        # Only the program's own symbols: not addresses, nor valgrind's "(below main)".
        if not m.group(1) and current in binaries and re.fullmatch(r"[A-Za-z_][\w.$]*", name):
            ran.add(name)
print("\n".join(sorted(ran)))
PY
echo "$(wc -l <src/startup.syms) functions in src/startup.syms"
