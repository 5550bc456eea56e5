# Driving the real piano window from a script, through the files the program writes when
# PIANO_GEOMETRY_FILE and PIANO_STATE_FILE are set: where each named control is on the
# screen ("name x y w h visible"), and what it shows ("name<TAB>value").
# Source after session.sh; set GEOMETRY and STATE to the two files.

fail() {
  echo "FAIL: $*" >&2
  local f
  for f in "$E2E_DIR"/*.log "$E2E_DIR"/*.out; do
    [ -f "$f" ] && sed "s|^|$(basename "$f"): |" "$f" >&2
  done
  exit 1
}

# Retries a command for up to N seconds.
until_true() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}

# Field F (2 x, 3 y, 4 w, 5 h, 6 visible) of control N.
field() { awk -v n="$1" -v f="$2" '$1 == n { print $f; exit }' "$GEOMETRY" 2>/dev/null; }
visible() { [ "$(field "$1" 6)" = 1 ]; }
# What control N shows; line breaks come as \n.
shows() { awk -F '\t' -v n="$1" '$1 == n { print $2; exit }' "$STATE" 2>/dev/null; }
shows_prefix() { case "$(shows "$1")" in "$2"*) return 0 ;; *) return 1 ;; esac; }
shows_text() { shows "$1" | grep -qF -- "$2"; }

# Clicks control N at a fraction of its size (the middle by default).
click() {
  local x y w h fx=${2:-50} fy=${3:-50}
  until_true 10 visible "$1" || fail "control $1 is not on the screen"
  read -r x y w h < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  xdotool mousemove --sync $((x + w * fx / 100)) $((y + h * fy / 100)) click 1
}
# Strikes a white key low down, below the black keys that overlap its upper half.
strike() { click "$1" 50 85; }
# Replaces the text of an edit: click into it, select all, type.
type_into() {
  click "$1"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "$2"
}

# Starts the piano with its geometry and state files in the test folder and waits until
# the window is maximised to the screen's width W and control C has its size. Sets PIANO
# (the pid) and WIN (the window).
start_piano() {
  local width=$1 control=$2
  GEOMETRY=$E2E_DIR/geometry
  STATE=$E2E_DIR/state
  PIANO_GEOMETRY_FILE=$GEOMETRY PIANO_STATE_FILE=$STATE "$PIANO_BIN" >"$E2E_DIR/piano.log" 2>&1 &
  PIANO=$!
  e2e_track $PIANO
  laid_out() { [ "$(field MainForm 4)" = "$width" ] && [ "$(field "$control" 4)" -gt 10 ] 2>/dev/null; }
  until_true 60 laid_out || fail "the window was not maximised and arranged"
  sleep 0.3 # let the last arrangement settle
  WIN=$(e2e_window_of "$PIANO")
  [ -n "$WIN" ] || fail "no visible window of the piano"
}

# Answers Discard when the piano asks about unsaved tones (it asks at once, if at all).
discard_unsaved() {
  until_true 2 visible saveQuestion || return 0
  click btnDiscardTones
}

# Closes the window through the window manager (asking again if a close went to a toast
# that had the focus), discards unsaved tones when asked, and expects the program to end
# with success within T seconds.
close_piano() {
  local limit=${1:-10} rc
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$WIN" key --clearmodifiers alt+F4 2>/dev/null || true
    discard_unsaved
    until_true "$limit" sh -c "! kill -0 $PIANO 2>/dev/null" && break
  done
  kill -0 "$PIANO" 2>/dev/null && fail "the piano did not close"
  set +e
  wait "$PIANO"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "the piano exited with $rc"
}
