#!/usr/bin/env bash
# The toast over the keys, on a desktop without and then with a compositing manager
# (xcompmgr): without one, translucency would show as black bands, so the toast is drawn
# opaque (its black fill, nothing of the keys beneath); with one it stays see-through as
# designed (the white keys show through as grey).
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"
e2e_isolate_home
e2e_start_x 800x600

# The toast's colours along a line a few pixels below its top edge, as "#RRGGBB ...".
toast_band() {
  local x y w h f out=()
  read -r x y w h < <(awk '$1 == "FmxToastForm" && $6 == 1 { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  [ -n "$x" ] || fail "no toast on the screen"
  for f in 5 20 35 50 65 80 95; do out+=("$(e2e_pixel $((x + w * f / 100)) $((y + 3)))"); done
  echo "${out[*]}"
}

save_and_look() {
  start_piano 800 sbRecord
  click sbRecord
  xdotool key --clearmodifiers a
  sleep 0.3
  click sbRecord
  click sbSaveMtf
  until_true 10 visible edActFolderFile || fail "the save browser did not open"
  sleep 0.5
  xdotool type --delay 15 "$1"   # the name field has the focus, its text selected
  xdotool key --clearmodifiers Return
  until_true 10 visible edValue0 || fail "no song-name prompt"
  sleep 0.3
  xdotool key --clearmodifiers Return
  until_true 10 visible FmxToastForm || fail "no toast for the saved file"
  sleep 0.3
  BAND=$(toast_band)
  close_piano 15
  echo "$1: toast band $BAND"
}

save_and_look plain
for c in $BAND; do [ "$c" = "#000000" ] || fail "without a compositor the toast is not opaque: $BAND"; done

xcompmgr >"$E2E_DIR/xcompmgr.log" 2>&1 &
e2e_track $!
sleep 0.5
rm -f "$E2E_DIR/geometry" "$E2E_DIR/state"
save_and_look composited
tr ' ' '\n' <<<"$BAND" | grep -qv '^#000000$' || fail "with a compositor the toast hides what lies beneath: $BAND"
echo PASS
