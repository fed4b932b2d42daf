#!/usr/bin/env bash
# Installs what is needed, builds Veltrim and runs it against the simulator module
# stand-in (veltrim-sim with the demo scenario, the program's writes in
# build/sim-journal.txt) and the tracking service stand-in (veltrim-track on
# 127.0.0.1:8470, its query log in build/tracking.log, its command list from
# build/tracking-commands.json). scripts/launch.sh does the running: it checks
# that each stand-in came up, stops with its error when one did not, and stops
# the stand-ins when the program ends.
#
# Without a display (no DISPLAY set) the program runs with Qt's offscreen
# platform: nothing is seen, the window state is written to
# build/program-window.txt, and the program runs until it is ended with Ctrl+C
# (which presses its Exit button: the settings are saved).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The program and the stand-ins only: the tests and benchmarks are the test command's.
VELTRIM_BUILD_TARGETS="Veltrim veltrim-sim veltrim-track" bash "$root/scripts/build.sh" "$root/build"
exec bash "$root/scripts/launch.sh" "$root/build"
