#!/usr/bin/env bash
# Configures and builds Veltrim into a build folder: build.sh [build-dir] [extra cmake args...]
# VELTRIM_BUILD_TARGETS, when set, names the only targets to build (blank-separated).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -DVELTRIM_WERROR=$werror "$@" >/dev/null
read -r -a targets <<< "${VELTRIM_BUILD_TARGETS:-}"
if [ "${#targets[@]}" -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$build" -j "$jobs"
fi
