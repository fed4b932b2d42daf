#!/usr/bin/env bash
# Runs a built Veltrim against its two stand-ins: launch.sh [--wine] BUILD_DIR.
# scripts/run.sh installs, builds and then calls it with build/.
#
# Starts the simulator module stand-in (veltrim-sim with the demo scenario, every
# write of the program in BUILD_DIR/sim-journal.txt) and the tracking service
# stand-in (veltrim-track on 127.0.0.1:8470, its query log in
# BUILD_DIR/tracking.log, its command list from BUILD_DIR/tracking-commands.json),
# waits until each says it serves, and runs the program against them. A stand-in
# that does not come up stops the start with its own error (and the other one).
# The stand-ins stop when the program ends.
#
# --wine: the module stand-in's Windows build (veltrim-sim-win) in a Wine prefix
# of its own (BUILD_DIR/wine-demo), the relay's two halves (veltrim-relay natively,
# veltrim-relay-win.exe in the same prefix; what they say in BUILD_DIR/relay.log
# and BUILD_DIR/relay-win.log), and the program reaching the module through them.
# Without a display a virtual one (Xvfb) is started for Wine's windows.
#
# VELTRIM_TRACK_PORT gives veltrim-track another port (the shipped settings
# report to 8470).
#
# Without a display (no DISPLAY set) the program runs with Qt's offscreen
# platform: nothing is seen, the window state is written to
# BUILD_DIR/program-window.txt, and the program runs until it is ended with Ctrl+C
# (which presses its Exit button: the settings are saved).
set -euo pipefail
wine_mode=false
if [ "${1:-}" = "--wine" ]; then
  wine_mode=true
  shift
fi
[ $# -eq 1 ] || {
  echo "usage: launch.sh [--wine] BUILD_DIR" >&2
  exit 2
}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

program="$build/program/Veltrim"
sim="$build/bin/veltrim-sim"
track="$build/bin/veltrim-track"
journal="$build/sim-journal.txt"
track_port=${VELTRIM_TRACK_PORT:-8470}
track_log="$build/tracking.log"
track_commands="$build/tracking-commands.json"
scenario="$root/tools/veltrim-sim/scenarios/demo.sim"
ready_dir=$(mktemp -d "${TMPDIR:-/tmp}/veltrim-launch.XXXXXX")

display_was_set=${DISPLAY:+yes}
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

sim_pid=""
relay_pid=""
relay_win_pid=""
track_pid=""
xvfb_pid=""
stop_stand_ins() {
  for pid in $relay_win_pid $relay_pid $sim_pid $track_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $relay_win_pid $relay_pid $sim_pid $track_pid; do wait "$pid" 2>/dev/null || true; done
  if $wine_mode; then timeout 20 "$wineserver" -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$ready_dir"
}
trap stop_stand_ins EXIT

# Waits (at most 10 s) until the stand-in NAME with process PID has written its
# ready file; it writes the file only once it serves. A stand-in that ended
# first has printed its reason above.
await_stand_in() {
  local name=$1 pid=$2 ready=$3 tenths=${4:-100}
  for _ in $(seq 1 "$tenths"); do
    [ -s "$ready" ] && kill -0 "$pid" 2>/dev/null && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$name did not start (its reason is above), so Veltrim was not started" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "$name did not become ready within $((tenths / 10)) s, so Veltrim was not started" >&2
  exit 1
}

# Wine's windows need an X display, even hidden ones. In a session of its own, so
# that Ctrl+C leaves it to the end, when the Wine programs have gone.
start_virtual_display() {
  local display_file
  display_file=$(mktemp "$ready_dir/xvfb.XXXXXX")
  setsid Xvfb -displayfd 3 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  # The number is whole once its line has ended.
  for _ in $(seq 1 100); do
    [ "$(wc -l <"$display_file")" -ge 1 ] && break
    sleep 0.1
  done
  [ "$(wc -l <"$display_file")" -ge 1 ] || { echo "Xvfb did not start, so Veltrim was not started" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$display_file")"
  echo "No display: Wine's windows go to a virtual display ($DISPLAY)"
}

start_module_under_wine() {
  export WINEPREFIX="$build/wine-demo" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
  [ -n "${DISPLAY:-}" ] || start_virtual_display
  [ -d "$WINEPREFIX" ] || echo "Making the Wine prefix $WINEPREFIX (the first time takes a minute)"
  "$wine64" "$build/bin/veltrim-sim-win.exe" --scenario "$scenario" --journal "$journal" \
    --control "$ready_dir/sim.control" --ready-file "$ready_dir/sim" --parent "$$" >/dev/null &
  sim_pid=$!
  await_stand_in veltrim-sim-win "$sim_pid" "$ready_dir/sim" 1800
  echo "veltrim-sim-win serves the demo scenario under Wine (prefix $WINEPREFIX): every write"
  echo "  of the program shows as a line in $journal"
  # The relay: its native half is the module for Veltrim, its Windows half (in the
  # same prefix) a client of the module under Wine.
  "$build/bin/veltrim-relay" --ready-file "$ready_dir/relay" --parent "$$" >"$build/relay.log" 2>&1 &
  relay_pid=$!
  await_stand_in veltrim-relay "$relay_pid" "$ready_dir/relay"
  "$wine64" "$build/bin/veltrim-relay-win.exe" >"$build/relay-win.log" 2>&1 &
  relay_win_pid=$!
  for _ in $(seq 1 300); do
    grep -q "joined" "$build/relay.log" && break
    if ! kill -0 "$relay_win_pid" 2>/dev/null; then
      sed 's/^/  /' "$build/relay-win.log" >&2
      echo "veltrim-relay-win.exe did not start, so Veltrim was not started" >&2
      exit 1
    fi
    sleep 0.1
  done
  grep -q "joined" "$build/relay.log" || {
    echo "veltrim-relay-win.exe did not join veltrim-relay within 30 s, so Veltrim was not started" >&2
    exit 1
  }
  sed 's/^/  /' "$build/relay.log"
  echo "veltrim-relay serves (process $relay_pid), joined by veltrim-relay-win.exe (process $relay_win_pid);"
  echo "  what they say goes to $build/relay.log and $build/relay-win.log"
}

if $wine_mode; then
  start_module_under_wine
else
  "$sim" --scenario "$scenario" --journal "$journal" --ready-file "$ready_dir/sim" --parent "$$" >/dev/null &
  sim_pid=$!
  await_stand_in veltrim-sim "$sim_pid" "$ready_dir/sim"
  echo "veltrim-sim is serving the demo scenario (process $sim_pid): every write of the program"
  echo "  shows as a line in $journal"
fi

[ -f "$track_commands" ] || echo "[]" >"$track_commands"
"$track" --port "$track_port" --commands "$track_commands" --log "$track_log" \
  --ready-file "$ready_dir/track" --parent "$$" &
track_pid=$!
await_stand_in veltrim-track "$track_pid" "$ready_dir/track"
echo "veltrim-track is listening on 127.0.0.1:$track_port (process $track_pid): reports go to $track_log,"
echo "  the commands it sends back come from $track_commands"

# Ctrl+C goes to the program (which saves and exits), not to this script.
trap '' INT
status=0
if [ -n "$display_was_set" ]; then
  echo "Running Veltrim on display $DISPLAY"
  (trap - INT; exec "$program") || status=$?
else
  window="$build/program-window.txt"
  echo "No display: running Veltrim with QT_QPA_PLATFORM=offscreen (its window state: $window); end it with Ctrl+C"
  (trap - INT; QT_QPA_PLATFORM=offscreen VELTRIM_STATE_DUMP="$window" exec "$program") || status=$?
fi
echo "Veltrim ended (exit status $status); the log is $build/program/log.txt"
exit "$status"
