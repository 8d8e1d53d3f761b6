#!/bin/bash
# Builds the libFuzzer targets with clang in their own folder (build-fuzz at the top of the
# tree, or $FUZZ_BUILD) and runs each for the given number of seconds, one after another.
#
#   tests/fuzz/run.sh [seconds] [target...]
#
# Targets: daypage_reader daypage_roundtrip decodemarkup textfile_lines topicfile settings
# searchindex ziparchive (all by default). The grown corpus stays in build-fuzz/corpus/<target>, inputs that crash or break a
# property in build-fuzz/findings/<target>, each run's output in build-fuzz/<target>.log.
# Exits non-zero when a target found something.
set -uo pipefail

seconds=${1:-10}
shift || true
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -G Ninja >/dev/null || exit 1
if ! cmake --build "$build" -j "${FUZZ_JOBS:-1}" >"$build/build.log" 2>&1; then
    tail -n 30 "$build/build.log" >&2
    echo "the fuzz targets did not build" >&2
    exit 1
fi

declare -A dict=([daypage_reader]=markup [daypage_roundtrip]=markup [decodemarkup]=markup
                 [textfile_lines]=textfile [topicfile]=topicfile [settings]=settings
                 [searchindex]=searchindex [ziparchive]=ziparchive)
declare -A seeds=([daypage_reader]=daypage [textfile_lines]=textfile [topicfile]=topicfile
                  [settings]=settings [searchindex]=searchindex [ziparchive]=ziparchive)
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(daypage_reader daypage_roundtrip decodemarkup textfile_lines topicfile settings
             searchindex ziparchive)

status=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    log=$build/$target.log
    mkdir -p "$corpus" "$findings"
    inputs=("$corpus")
    [ -n "${seeds[$target]:-}" ] && inputs+=("$here/seeds/${seeds[$target]}")
    "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="$here/${dict[$target]}.dict" -artifact_prefix="$findings/" "${inputs[@]}" \
        >"$log" 2>&1
    rc=$?
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
    cover=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    printf '%-18s %6ss %12s execs %9s execs/s  %s\n' "$target" "$seconds" "${runs:-?}" \
        "${rate:-?}" "$cover"
    if [ $rc -ne 0 ]; then
        status=1
        echo "  found something (exit $rc); see $log and $findings" >&2
        grep -m3 -E 'ERROR|property broken|runtime error' "$log" | sed 's/^/  /' >&2
    fi
done
exit $status
