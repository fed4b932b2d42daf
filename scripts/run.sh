#!/usr/bin/env bash
# Installs what is needed, builds Veltrim, starts the simulator module stand-in
# (veltrim-sim with the demo scenario) and the tracking service stand-in
# (veltrim-track on 127.0.0.1:8470, its query log in build/tracking.log, its
# command list from build/tracking-commands.json) in the background and runs the
# program against them. The stand-ins stop when the program ends.
#
#   run.sh --wine   the whole path of a simulator under Wine instead: the module
#                   stand-in's Windows build (veltrim-sim-win) in a Wine prefix of
#                   its own (build/wine-demo), veltrim-relay in the same prefix, and
#                   the program reaching the module through the relay. Without a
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
$wine_mode && targets="$targets veltrim-sim-win veltrim-relay"
VELTRIM_BUILD_TARGETS="$targets" bash "$root/scripts/build.sh" "$root/build"

program="$root/build/program/Veltrim"
sim="$root/build/bin/veltrim-sim"
track="$root/build/bin/veltrim-track"
track_log="$root/build/tracking.log"
track_commands="$root/build/tracking-commands.json"
scenario="$root/tools/veltrim-sim/scenarios/demo.sim"
ready=$(mktemp -u "${TMPDIR:-/tmp}/veltrim-sim-ready.XXXXXX")
relay_ready=$(mktemp -u "${TMPDIR:-/tmp}/veltrim-relay-ready.XXXXXX")
relay_log="$root/build/relay.log"
display_was_set=${DISPLAY:+yes}

sim_pid=""
relay_pid=""
track_pid=""
xvfb_pid=""
stop_stand_ins() {
  kill $relay_pid $sim_pid $track_pid 2>/dev/null || true
  wait $relay_pid $sim_pid $track_pid 2>/dev/null || true
  if $wine_mode; then timeout 20 "$wineserver" -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$ready" "$relay_ready"
}
trap stop_stand_ins EXIT

# Waits (bounded, in tenths of a second) for a ready file of a program started in
# the background.
wait_ready() {
  local file=$1 pid=$2 name=$3 tenths=$4
  for _ in $(seq 1 "$tenths"); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "$name did not start" >&2; exit 1; }
    sleep 0.1
  done
  echo "$name did not become ready" >&2
  exit 1
}

if $wine_mode; then
  wine64=/usr/lib/wine/wine64
  wineserver=/usr/lib/wine/wineserver
  [ -x "$wine64" ] || wine64=$(command -v wine64)
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
  export WINEPREFIX="$root/build/wine-demo" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
  if [ -z "${DISPLAY:-}" ]; then
    # Wine's windows need an X display, even hidden ones. In a session of its own,
    # so that Ctrl+C leaves it to the end, when the Wine programs have gone.
    display_file=$(mktemp "${TMPDIR:-/tmp}/veltrim-xvfb.XXXXXX")
    setsid Xvfb -displayfd 3 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
    echo "No display: Wine's windows go to a virtual display ($DISPLAY)"
  fi
  [ -d "$WINEPREFIX" ] || echo "Making the Wine prefix $WINEPREFIX (the first time takes a minute)"
  "$wine64" "$root/build/bin/veltrim-sim-win.exe.so" --scenario "$scenario" --ready-file "$ready" >/dev/null &
  sim_pid=$!
  wait_ready "$ready" "$sim_pid" veltrim-sim-win 1800
  echo "veltrim-sim-win serves the demo scenario under Wine (prefix $WINEPREFIX)"
  # The relay, in the same prefix: the module for Veltrim, a client of the module under Wine.
  "$wine64" "$root/build/bin/veltrim-relay.exe.so" --ready-file "$relay_ready" >"$relay_log" 2>&1 &
  relay_pid=$!
  wait_ready "$relay_ready" "$relay_pid" veltrim-relay 600
  sed 's/^/  /' "$relay_log"
  echo "veltrim-relay serves (process $relay_pid); what it says goes to $relay_log"
else
  "$sim" --scenario "$scenario" --ready-file "$ready" >/dev/null &
  sim_pid=$!
  wait_ready "$ready" "$sim_pid" veltrim-sim 100
  echo "veltrim-sim is serving the demo scenario (process $sim_pid)"
fi

[ -f "$track_commands" ] || echo "[]" > "$track_commands"
"$track" --port 8470 --commands "$track_commands" --log "$track_log" 2>/dev/null &
track_pid=$!
echo "veltrim-track is listening on 127.0.0.1:8470 (process $track_pid): reports go to $track_log,"
echo "  the commands it sends back come from $track_commands"

# Ctrl+C goes to the program (which saves and exits), not to this script.
trap '' INT
status=0
if [ -n "$display_was_set" ]; then
  echo "Running Veltrim on display $DISPLAY"
  (trap - INT; exec "$program") || status=$?
else
  window="$root/build/program-window.txt"
  echo "No display: running Veltrim with QT_QPA_PLATFORM=offscreen (its window state: $window); end it with Ctrl+C"
  (trap - INT; QT_QPA_PLATFORM=offscreen VELTRIM_STATE_DUMP="$window" exec "$program") || status=$?
fi
echo "Veltrim ended (exit status $status); the log is $root/build/program/log.txt"
exit "$status"
