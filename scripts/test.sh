#!/usr/bin/env bash
# Installs what is needed, checks the sources' layout, builds Veltrim and runs
# every test: once as built for users, once in a Release build (optimised
# further, as a packager may build it), once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target for a bounded time
# (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen

echo "== layout =="
bash "$root/scripts/check-format.sh"

echo "== build and test =="
bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== build and test in Release =="
# Optimisation can bring out undefined behaviour the other builds hide. The
# benchmarks are left to the first build, and so are the Windows programs and
# their tests under Wine: they are built by mingw-w64 and run by Wine the same
# way whatever this build's type, so a second run of them adds nothing.
bash "$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DVELTRIM_BENCHMARKS=OFF \
  -DVELTRIM_WINE=OFF -DVELTRIM_WINDOWS_PROGRAMS=OFF
ctest --test-dir "$root/build-release" --output-on-failure -j "$jobs"

echo "== build and test with sanitizers =="
bash "$root/scripts/build.sh" "$root/build-sanitize" -DVELTRIM_SANITIZE=ON -DVELTRIM_BENCHMARKS=OFF
# A frame's locals used after it returned (a callback holding a test's local)
# are reported too.
ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz targets =="
bash "$root/scripts/fuzz.sh"
