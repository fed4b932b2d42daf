#!/usr/bin/env bash
# Installs what is needed, builds Veltrim and runs every test: once as built for
# users, once more with AddressSanitizer and UndefinedBehaviorSanitizer, then
# every fuzz target for a bounded time (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen

echo "== build and test =="
bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== build and test with sanitizers =="
bash "$root/scripts/build.sh" "$root/build-sanitize" -DVELTRIM_SANITIZE=ON -DVELTRIM_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz targets =="
bash "$root/scripts/fuzz.sh"
