#!/usr/bin/env bash
# Installs what is needed, builds Veltrim, starts the simulator module stand-in
# and runs the program against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
echo "Veltrim is built in $root/build/program"
