# Shared set-up for the end-to-end scripts: an isolated home, a private X server with a
# window manager, and (on request) a private PulseAudio server with a null sink.
# Source it, then call the e2e_* functions; everything started is stopped on exit.
#   . "$(dirname "$0")/lib/session.sh"

set -euo pipefail

E2E_PIDS=()
E2E_DIR=$(mktemp -d /tmp/piano-e2e.XXXXXX)

e2e_cleanup() {
  local pid i
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
    # Daemons (the sound server) are not our children: poll until they are gone before
    # their folder is removed under them.
    for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  if [ -n "${E2E_KEEP:-}" ]; then echo "e2e: kept $E2E_DIR" >&2; else rm -rf "$E2E_DIR"; fi
}
trap e2e_cleanup EXIT

# Remembers a background process so it is stopped on exit.
e2e_track() { E2E_PIDS+=("$1"); }

# HOME, config, documents and runtime dir inside the test folder: nothing lands in the
# user's own folders, and the port registry is private to the test.
e2e_isolate_home() {
  export HOME="$E2E_DIR/home"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_DOCUMENTS_DIR="$HOME/Documents"
  export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# Starts Xvfb on a display it picks itself (-displayfd: no race with other test runs)
# and openbox on it (maximised windows need a window manager).
e2e_start_x() {
  local size=${1:-1280x800}
  local fifo="$E2E_DIR/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >"$E2E_DIR/xvfb.log" 2>&1 &
  e2e_track $!
  local n
  read -r -t 20 n <"$fifo" || { echo "e2e: Xvfb did not start" >&2; cat "$E2E_DIR/xvfb.log" >&2; return 1; }
  export DISPLAY=":$n"
  local i
  for i in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "e2e: X server $DISPLAY does not answer" >&2; return 1; }
  # On a loaded machine the window manager may fail to come up at the first try.
  local try
  for try in 1 2 3; do
    openbox --sm-disable >>"$E2E_DIR/openbox.log" 2>&1 &
    local wm=$!
    for i in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { e2e_track $wm; return 0; }
      kill -0 $wm 2>/dev/null || break
      sleep 0.1
    done
    kill $wm 2>/dev/null || true
  done
  echo "e2e: the window manager did not start" >&2
  return 1
}

# A private PulseAudio with a null sink "t"; PULSE_SERVER points the programs at it.
e2e_start_pulse() {
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --realtime=no \
    --high-priority=no --log-target="file:$E2E_DIR/pulse.log" \
    -L "module-native-protocol-unix auth-anonymous=1" \
    -L "module-null-sink sink_name=t rate=44100 channels=2" >/dev/null 2>&1
  local i pid=""
  for i in $(seq 100); do
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)
    [ -n "$pid" ] && pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "e2e: pulseaudio did not start" >&2; cat "$E2E_DIR/pulse.log" >&2; return 1; }
  e2e_track "$pid"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  unset PIANO_AUDIO_OUTPUT
}

# Records the null sink's monitor to a WAV file in the background.
e2e_start_capture() {
  parec -d t.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=50 \
    --file-format=wav "$1" &
  e2e_track $!
}

# The first visible window of a process (waits for it).
e2e_window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1; }

# Screenshot of the whole screen, and the colour of one pixel as "#RRGGBB".
e2e_screenshot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }
e2e_pixel() { /usr/bin/import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
