#!/usr/bin/env bash
# Fails when a tracked C++ source is not laid out as .clang-format says.
# Run `clang-format -i FILE` on what it names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' ':!:cmake/forbidden-headers/**')
if [ ${#sources[@]} -eq 0 ]; then
  echo "format: no sources found (not a git checkout?)" >&2
  exit 1
fi
if clang-format --dry-run --Werror "${sources[@]}"; then
  echo "format: ${#sources[@]} files laid out as .clang-format says"
else
  echo "format: run clang-format -i on the files named above" >&2
  exit 1
fi
