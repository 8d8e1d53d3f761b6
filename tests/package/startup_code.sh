#!/usr/bin/env bash
# The functions a start runs, as src/startup.syms lists them, lie together in the window
# library's code, so that a start maps and keeps few of its pages; and the list still names
# the program's functions (tools/startuporder.sh writes it anew). Skipped where the program
# was linked without lld, which alone lays the code out in that order.
# Usage: startup_code.sh LIST EXECUTABLE LIBRARY ORDERED(0|1)
set -euo pipefail
list=$1 executable=$2 library=$3 ordered=$4
if [ "$ordered" != 1 ]; then
  echo "linked without lld: the code keeps the compiler's order"
  exit 77
fi
python3 - "$list" "$executable" "$library" <<'PY'
import subprocess, sys
listed = [l.strip() for l in open(sys.argv[1]) if l.strip()]

def functions(binary):
    out = subprocess.run(["nm", "-S", "--defined-only", binary], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW":
            found[parts[3]] = (int(parts[0], 16), int(parts[1], 16))
    return found

executable, library = functions(sys.argv[2]), functions(sys.argv[3])
named = [n for n in listed if n in executable or n in library]
print(f"{len(named)} of {len(listed)} listed functions are in the program")
if len(named) < 0.8 * len(listed):
    sys.exit("the list names functions the program no longer has: run tools/startuporder.sh")
spans = {library[n] for n in listed if n in library}  # an alias shares its function's span
start = min(a for a, _ in spans)
end = max(a + s for a, s in spans)
size = sum(s for _, s in spans)
print(f"in the library: {len(spans)} functions, {size} bytes, laid over {end - start} bytes")
if end - start > 1.5 * size:
    sys.exit("the functions a start runs are spread over the library's code")
PY
