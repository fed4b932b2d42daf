#!/usr/bin/env bash
# Builds every fuzz target under tests/fuzz/ (one folder each, with a small corpus
# in its corpus/ folder) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time:
#   fuzz.sh [seconds-per-target]     (or FUZZ_SECONDS; by default FUZZ_TOTAL_SECONDS,
#                                     150, shared out among the targets, 5 at least)
# A crash, a leak-free abort or a run over the per-input time-out fails the script;
# what made it fail is left in build-fuzz/artifacts/. The committed corpus is only
# read: what a run finds goes to a scratch folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-}}
build="$root/build-fuzz"
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/install-deps.sh"

targets=()
for dir in "$root"/tests/fuzz/*/; do
  [ -d "$dir" ] || continue
  compgen -G "$dir*.cpp" >/dev/null || continue
  targets+=("$(basename "$dir")")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets under tests/fuzz"
  exit 0
fi
if [ -z "$seconds" ]; then
  # The fuzzing itself stays within the total; the build comes on top of it.
  seconds=$(( ${FUZZ_TOTAL_SECONDS:-150} / ${#targets[@]} ))
  [ "$seconds" -ge 5 ] || seconds=5
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVELTRIM_FUZZ=ON -DVELTRIM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

artifacts="$build/artifacts"
mkdir -p "$artifacts"
passed=0
failed=0
for name in "${targets[@]}"; do
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrim-fuzz-$name.XXXXXX")
  corpus="$root/tests/fuzz/$name/corpus"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "== fuzz $name for ${seconds}s =="
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$scratch" "${seeds[@]}"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $name FAILED: see $artifacts" >&2
  fi
  rm -rf "$scratch"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
