#!/usr/bin/env bash
# The real piano under Xvfb with a window manager: a recorded tone that was never saved is
# not lost when the window is closed. The close asks Save / Discard / Cancel: Cancel keeps
# the window, Discard ends the program; Save goes through the save browser and the song
# name, writes the file and then ends the program.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"

e2e_isolate_home
e2e_start_x 1280x800

# Records one tone: record on, a key, record off.
record_a_tone() {
  click sbRecord
  strike btnDo3
  sleep 0.5
  click sbRecord
}
ask_to_close() { xdotool windowactivate --sync "$WIN" key --clearmodifiers alt+F4 2>/dev/null || true; }
question_up() { visible saveQuestion; }
running() { kill -0 "$PIANO" 2>/dev/null; }
ended_with_success() {
  until_true 10 sh -c "! kill -0 $PIANO 2>/dev/null" || fail "the piano did not close"
  set +e
  wait "$PIANO"
  local rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "the piano exited with $rc"
}

# Cancel keeps the window; Discard closes it.
start_piano 1280 btnDo3
record_a_tone
ask_to_close
until_true 10 question_up || fail "closing with an unsaved tone did not ask"
until_true 5 shows_text qt_msgbox_label "Save the [1] unsaved tones before closing?" ||
  fail "the question reads $(shows qt_msgbox_label)"
e2e_screenshot "$E2E_DIR/question.png"
click btnKeepOpen
question_gone() { ! question_up; }
until_true 5 question_gone || fail "the question stayed open"
sleep 0.5
running || fail "Cancel did not keep the piano open"
ask_to_close
until_true 10 question_up || fail "the second close did not ask"
click btnDiscardTones
ended_with_success

# Save: the browser, a name, the song name; the file holds the tone and the program ends.
start_piano 1280 btnDo3
record_a_tone
ask_to_close
until_true 10 question_up || fail "closing with an unsaved tone did not ask"
click btnSaveTones
until_true 10 visible edActFolderFile || fail "Save did not open the save browser"
type_into edActFolderFile kept
click btnOk
song_prompt_up() { visible edValue0; }
until_true 10 song_prompt_up || fail "no song-name prompt"
xdotool key --clearmodifiers Return
ended_with_success
SAVED=$(find "$HOME" -name kept.mtf | head -1)
[ -n "$SAVED" ] || fail "the tones were not saved"
grep -q '^MT,' "$SAVED" || fail "the saved file holds no tones: $(cat "$SAVED")"
echo "PASS"
