#!/usr/bin/env bash
# Installs what is needed, builds Veltrim, starts the simulator module stand-in
# (veltrim-sim with the demo scenario) and the tracking service stand-in
# (veltrim-track on 127.0.0.1:8470, its query log in build/tracking.log, its
# command list from build/tracking-commands.json) in the background and runs the
# program against them. The stand-ins stop when the program ends.
#
# Without a display (no DISPLAY set) the program runs with Qt's offscreen
# platform: nothing is seen, the window state is written to
# build/program-window.txt, and the program runs until it is ended with Ctrl+C
# (which presses its Exit button: the settings are saved).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The program and the stand-in only: the tests and benchmarks are the test command's.
VELTRIM_BUILD_TARGETS="Veltrim veltrim-sim veltrim-track" bash "$root/scripts/build.sh" "$root/build"

program="$root/build/program/Veltrim"
sim="$root/build/bin/veltrim-sim"
track="$root/build/bin/veltrim-track"
track_log="$root/build/tracking.log"
track_commands="$root/build/tracking-commands.json"
scenario="$root/tools/veltrim-sim/scenarios/demo.sim"
ready=$(mktemp -u "${TMPDIR:-/tmp}/veltrim-sim-ready.XXXXXX")

"$sim" --scenario "$scenario" --ready-file "$ready" >/dev/null &
sim_pid=$!
track_pid=""
stop_stand_ins() {
  kill "$sim_pid" $track_pid 2>/dev/null || true
  wait "$sim_pid" $track_pid 2>/dev/null || true
  rm -f "$ready"
}
trap stop_stand_ins EXIT

for _ in $(seq 1 100); do
  [ -s "$ready" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "veltrim-sim did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$ready" ] || { echo "veltrim-sim did not become ready" >&2; exit 1; }
echo "veltrim-sim is serving the demo scenario (process $sim_pid)"

[ -f "$track_commands" ] || echo "[]" > "$track_commands"
"$track" --port 8470 --commands "$track_commands" --log "$track_log" 2>/dev/null &
track_pid=$!
echo "veltrim-track is listening on 127.0.0.1:8470 (process $track_pid): reports go to $track_log,"
echo "  the commands it sends back come from $track_commands"

# Ctrl+C goes to the program (which saves and exits), not to this script.
trap '' INT
status=0
if [ -n "${DISPLAY:-}" ]; then
  echo "Running Veltrim on display $DISPLAY"
  (trap - INT; exec "$program") || status=$?
else
  window="$root/build/program-window.txt"
  echo "No display: running Veltrim with QT_QPA_PLATFORM=offscreen (its window state: $window); end it with Ctrl+C"
  (trap - INT; QT_QPA_PLATFORM=offscreen VELTRIM_STATE_DUMP="$window" exec "$program") || status=$?
fi
echo "Veltrim ended (exit status $status); the log is $root/build/program/log.txt"
exit "$status"
