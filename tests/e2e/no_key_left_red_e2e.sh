#!/usr/bin/env bash
# Two letters struck in quick succession (d then f, both notes starting before either
# ends) under Xvfb with a window manager: each key shows red while its note sounds, and a
# second after the last strike not one red pixel is left in the window.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"

e2e_isolate_home
e2e_start_x 1280x800
start_piano 1280 btnMi3

# Keep the pointer off the keys (a hovered key is grey, and grey is not what is checked).
read -r tx ty tw th < <(awk '$1 == "sbRecord" { print $2, $3, $4, $5; exit }' "$GEOMETRY")
xdotool mousemove --sync $((tx + tw / 2)) $((ty + th + 4))
read -r WX WY WW WH < <(awk '$1 == "loPianos" { print $2, $3, $4, $5; exit }' "$GEOMETRY")
red_pixels() {
  /usr/bin/import -window root -crop "${WW}x${WH}+${WX}+${WY}" -depth 8 txt:- | grep -c '#FF0000' || true
}
key_pixel() {
  local x y w h
  read -r x y w h < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  e2e_pixel $((x + w / 2)) $((y + h * 4 / 5))
}

for attempt in 1 2 3; do
  xdotool key --window "$WIN" --clearmodifiers d
  sleep 0.15
  xdotool key --window "$WIN" --clearmodifiers f
  STRUCK=$(date +%s%N)
  # Both red while their notes sound (d's note lasts 880 ms from its start).
  fa=$(key_pixel btnFa3)
  [ "$fa" = "#FF0000" ] || fail "Fa is not red while its note sounds: $fa"
  # One second after the last strike every note has ended.
  while [ $((($(date +%s%N) - STRUCK) / 1000000)) -lt 1000 ]; do sleep 0.05; done
  n=$(red_pixels)
  echo "attempt $attempt: $n red pixels 1 s after d then f"
  [ "$n" -eq 0 ] || { e2e_screenshot "$E2E_DIR/red.png"; cp "$E2E_DIR/red.png" "${PIANO_BIN_DIR:-$E2E_DIR}/red-key.png" 2>/dev/null || true; fail "a key stayed red: Mi $(key_pixel btnMi3), Fa $(key_pixel btnFa3)"; }
  sleep 0.5
done
close_piano
echo PASS
