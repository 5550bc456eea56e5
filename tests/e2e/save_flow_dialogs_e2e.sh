#!/usr/bin/env bash
# The save flow under a real window manager (openbox) on a small screen (800x600) and on
# a scaled one (1920x1080 at QT_SCALE_FACTOR=2): the file browser fits the screen with OK,
# Cancel and the name field on it; Enter in the name field finishes it; the song-name
# prompt opens on top, never under the browser (stacking order from the window manager);
# the file is saved; the clear question shows what lies beneath its see-through bands
# instead of black (no compositor runs); the load browser fits too. Screenshots go to
# <build>/screenshots.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"
: "${PIANO_BIN_DIR:?PIANO_BIN_DIR names the build folder}"
SHOTS=$PIANO_BIN_DIR/screenshots
mkdir -p "$SHOTS"
e2e_isolate_home

SCALE=1
# Screen coordinates of a control (the geometry file is in the window's own units).
click_at() {
  local x y w h fx=${2:-50} fy=${3:-50}
  until_true 10 visible "$1" || fail "control $1 is not on the screen"
  read -r x y w h < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  xdotool mousemove --sync $(((x + w * fx / 100) * SCALE)) $(((y + h * fy / 100) * SCALE)) click 1
}
# "x y w h" of a window with the window manager's frame, in screen pixels.
frame_of() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
  read -r l r t b < <(echo $(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]\+'))
  echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# The windows the window manager stacks, bottom first, by name.
stacking_names() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'
  done
}
# A browser named N lies wholly on the screen of W x H pixels, and so do its OK, Cancel
# and (when shown) name field.
expect_on_screen() {
  local name=$1 sw=$2 sh=$3 id x y w h c
  id=$(xdotool search --sync --onlyvisible --name "^$name\$" | head -1)
  read -r x y w h < <(frame_of "$id")
  echo "$name: frame ${w}x${h} at $x,$y on ${sw}x${sh}"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
    fail "$name ($w x $h at $x,$y) does not fit the ${sw}x${sh} screen"
  for c in btnOk btnCancel ${4:-}; do
    read -r x y w h < <(awk -v n="$c" '$1 == n && $6 == 1 { print $2, $3, $4, $5; exit }' "$GEOMETRY")
    [ -n "$x" ] || fail "$c is not shown in $name"
    [ $(((x + w) * SCALE)) -le "$sw" ] && [ $(((y + h) * SCALE)) -le "$sh" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] ||
      fail "$c ($w x $h at $x,$y, scale $SCALE) is off the ${sw}x${sh} screen"
  done
}

run_on() {
  local size=$1 tag=$2 sw=${1%x*} sh=${1#*x}
  rm -f "$E2E_DIR/displayfd" "$E2E_DIR/geometry" "$E2E_DIR/state"
  e2e_start_x "$size"
  # The main window's width in its own units once maximised.
  start_piano $((sw / SCALE)) sbRecord

  click_at sbRecord
  xdotool key --clearmodifiers a
  sleep 0.3
  xdotool key --clearmodifiers s
  sleep 0.3
  click_at sbRecord

  # --- Save browser: fits, Enter in the name field confirms ------------------------------
  click_at sbSaveMtf
  until_true 10 visible edActFolderFile || fail "the save browser did not open"
  sleep 0.7 # framed and placed by the window manager
  expect_on_screen "Save Dialog" "$sw" "$sh" edActFolderFile
  import -window root "$SHOTS/save-browser-$tag.png"
  click_at edActFolderFile
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "melody-$tag"
  xdotool key --clearmodifiers Return

  # --- The prompt stands above the browser ---------------------------------------------
  until_true 10 visible edValue0 || fail "no song-name prompt after Enter in the name field"
  sleep 0.5
  stacking=$(stacking_names | tr '\n' '|')
  echo "stacking, bottom first: $stacking"
  [ "$(stacking_names | tail -1)" = "Enter Song Name" ] || fail "the prompt is not on top: $stacking"
  # The browser has handed its choice over and closed by now; were it still up, it would
  # have to lie under the prompt.
  case "$stacking" in
    *"Enter Song Name"*"Save Dialog"*) fail "the browser is above the prompt: $stacking" ;;
  esac
  import -window root "$SHOTS/save-prompt-$tag.png"
  xdotool key --clearmodifiers Return
  until_true 10 test -f "$HOME/Documents/melody-$tag.mtf" || fail "melody-$tag.mtf was not written"

  # --- The clear question: its bands show the window beneath, not black -----------------
  sleep 2.5 # the toast is gone
  click_at sbClear
  until_true 10 visible pnlMsg || fail "no clear question"
  sleep 0.5
  read -r x y w h < <(awk '$1 == "MessageDlg" { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  read -r _ py _ _ < <(awk '$1 == "pnlMsg" { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  [ "$py" -gt $((y + 4)) ] || fail "the question's panel fills its window; no band to look at"
  # Points across the band above the panel: while the question is up they must show the
  # same as once it has gone (what lies beneath), not black.
  points=()
  for f in 10 30 50 70 90; do points+=("$(((x + w * f / 100) * SCALE)) $(((y + 2) * SCALE))"); done
  open=()
  for p in "${points[@]}"; do open+=("$(e2e_pixel $p)"); done
  import -window root "$SHOTS/clear-question-$tag.png"
  click_at btnCancel
  sleep 0.7
  beneath=()
  for p in "${points[@]}"; do beneath+=("$(e2e_pixel $p)"); done
  echo "band while the question is up: ${open[*]}; after: ${beneath[*]}"
  [ "${open[*]}" = "${beneath[*]}" ] || fail "the band above the question's panel hides what lies beneath: ${open[*]} (beneath: ${beneath[*]})"
  [ "${beneath[*]}" != "#000000 #000000 #000000 #000000 #000000" ] || fail "the band lies over black only; nothing to tell"

  # --- Load browser fits as well -----------------------------------------------------------
  sleep 0.5
  click_at sbLoadMtf
  until_true 10 visible lbxFile || fail "the load browser did not open"
  sleep 0.7
  expect_on_screen "Open Dialog" "$sw" "$sh"
  import -window root "$SHOTS/load-browser-$tag.png"
  click_at btnCancel
  sleep 0.5
  import -window root "$SHOTS/window-$tag.png"
  close_piano 15
}

run_on 800x600 800x600
SCALE=2
export QT_SCALE_FACTOR=2
run_on 1920x1080 1920x1080-scale2
echo "screenshots in $SHOTS"
echo PASS
