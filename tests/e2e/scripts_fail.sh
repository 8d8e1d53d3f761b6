#!/usr/bin/env bash
# Each end-to-end script ends with its check's status, whatever it adds to its cleanup: run
# against a program that never shows its window, every one fails; none passes, and none
# skips but for a tool this machine lacks.
# Usage: scripts_fail.sh SCRIPT...    (exit 77: Xvfb or xdotool missing)
set -euo pipefail
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

fake=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-fake.XXXXXX")
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 3\n' >"$fake/zeruriru4"
chmod 755 "$fake" "$fake/zeruriru4"
: >"$fake/libzeruriru4-window.so"

failed=0
for script in "$@"; do
  status=0
  E2E_WINDOW_TIMEOUT=2 bash "$script" "$fake/zeruriru4" >"$fake/log" 2>&1 || status=$?
  if [ "$status" -eq 77 ] && grep -q '^SKIP: .* is not installed' "$fake/log"; then
    echo "-- $(basename "$script") skips here: $(grep '^SKIP:' "$fake/log")"
  elif [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
    echo "FAIL: $(basename "$script") ended with $status against a program that never started" >&2
    sed 's/^/    /' "$fake/log" >&2
    failed=1
  else
    echo "-- $(basename "$script") failed as it should (status $status)"
  fi
done
exit "$failed"
