#!/usr/bin/env bash
# Installs what is missing, builds everything, checks formatting and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

unformatted=$(git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -c 'warning:' || true)
if [ "$unformatted" != "0" ]; then
  git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run
  echo "clang-format would change the files above" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"

# A few seconds of each fuzz target, where clang's fuzzer runtime is installed.
if command -v clang++-14 >/dev/null &&
  ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  tests/fuzz/run.sh 5
fi
