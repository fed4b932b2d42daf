#!/usr/bin/env bash
# Installs what is needed, builds Veltrim and runs it against the simulator module
# stand-in (veltrim-sim with the demo scenario, the program's writes in
# build/sim-journal.txt) and the tracking service stand-in (veltrim-track on
# 127.0.0.1:8470, its query log in build/tracking.log, its command list from
# build/tracking-commands.json). scripts/launch.sh does the running: it checks
# that each stand-in came up, stops with its error when one did not, and stops
# the stand-ins when the program ends.
#
#   run.sh --wine   the whole path of a simulator under Wine instead: the module
#                   stand-in's Windows build (veltrim-sim-win) in a Wine prefix of
#                   its own (build/wine-demo), the relay's two halves (veltrim-relay
#                   natively, veltrim-relay-win.exe in the same prefix), and the
#                   program reaching the module through them. Without a
#                   display a virtual one (Xvfb) is started for Wine's windows.
#
# Without a display (no DISPLAY set) the program runs with Qt's offscreen
# platform: nothing is seen, the window state is written to
# build/program-window.txt, and the program runs until it is ended with Ctrl+C
# (which presses its Exit button: the settings are saved).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine_mode=false
if [ "${1:-}" = "--wine" ]; then
  wine_mode=true
elif [ -n "${1:-}" ]; then
  echo "usage: run.sh [--wine]" >&2
  exit 2
fi
bash "$root/scripts/install-deps.sh"
# The program and the stand-ins only: the tests and benchmarks are the test command's.
targets="Veltrim veltrim-sim veltrim-track"
$wine_mode && targets="$targets veltrim-sim-win veltrim-relay veltrim-relay-win"
VELTRIM_BUILD_TARGETS="$targets" bash "$root/scripts/build.sh" "$root/build"
if $wine_mode; then
  exec bash "$root/scripts/launch.sh" --wine "$root/build"
fi
exec bash "$root/scripts/launch.sh" "$root/build"
