#!/usr/bin/env bash
# The device link as a user meets it when things go wrong, with the real piano under Xvfb
# and the device emulator behind a pseudo-terminal:
#   - Enter in the command line sends it; the held port shows in the status line;
#   - a key struck during a transfer lights at once (the window is not frozen) and the
#     transfer's progress shows;
#   - the emulator killed mid-transfer gives a message naming the port, and no success;
#   - the emulator started again under the same number is taken back by itself, and the
#     next command reaches it;
#   - a port another program holds gives the "held by another program" message naming it;
#   - run as an unprivileged user, a port of the dialout group gives the explanation of
#     that group and the command that joins it.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
. "$(dirname "$0")/lib/device.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"

e2e_isolate_home
e2e_private_ports
e2e_start_x 1280x800

says() { grep -qF -- "$2" "$1"; }
count_of() { grep -c -x -- "$2" "$1" || true; }
message() { shows qt_msgbox_label; }
dismiss_message() {
  local box
  box=$(xdotool search --onlyvisible --name '^Piano$' 2>/dev/null | while read -r w; do [ "$w" != "$WIN" ] && echo "$w"; done | head -1)
  if [ -n "$box" ]; then xdotool windowactivate --sync "$box" key Return 2>/dev/null || true; fi
  until_true 5 sh -c "! grep -q '^qt_msgbox_label' '$STATE'" || fail "the message box did not go: $(message)"
}

EMU1_OUT=$E2E_DIR/emulator1.out
start_emulator 4 "$EMU1_OUT"
EMU1=$EMU

start_piano 1280 sbConnect
until_true 10 shows_prefix lbxDevices '4 @0' || fail "the device list shows '$(shows lbxDevices)'"
click ckbxReceiveLog
click sbConnect
until_true 5 shows_prefix lblPortStatus 'Connected to COM4 (/dev/pts/' || fail "no held port in the status line: '$(shows lblPortStatus)'"

# Enter in the command line sends, as the Send button does.
click edCommand
xdotool type --delay 20 'AT+PING'
xdotool key Return
until_true 10 says "$EMU1_OUT" 'command "AT+PING"' || fail "Enter did not send the command"
until_true 10 shows_prefix mmLog 'OK' || fail "the answer did not reach the log: '$(shows mmLog)'"

# Record 60 notes with the letters on the Program page: enough for a transfer of 3.6 s.
click tab:1
until_true 5 sh -c "awk '\$1 == \"tiProgram\" { exit \$6 != 1 }' '$GEOMETRY'" || fail "could not reach the Program page"
click sbRecord
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool type --delay 25 'asdfgh'; done
click sbRecord

# --- a key struck during a transfer lights at once -----------------------------------------
read -r KX KY KW KH < <(awk '$1 == "btnLa3" { print $2, $3, $4, $5 }' "$GEOMETRY")
PX=$((KX + KW / 2))
PY=$((KY + KH * 4 / 5))
click sbSend
until_true 5 visible loTransfer || fail "the transfer's progress does not show"
until_true 5 sh -c "[ \"\$(awk -F '\t' '\$1 == \"prsbarTransfer\" { print \$2 }' '$STATE')\" -ge 3 ] 2>/dev/null" ||
  fail "the progress bar did not move: '$(shows prsbarTransfer)'"
xdotool mousemove --sync "$PX" "$PY"
T0=$(date +%s%N)
xdotool mousedown 1
until_true 2 sh -c "[ \"\$(/usr/bin/import -window root -crop 1x1+$PX+$PY -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}')\" = '#FF0000' ]" ||
  fail "the key struck during the transfer did not light"
LIT_MS=$((($(date +%s%N) - T0) / 1000000))
xdotool mouseup 1
visible loTransfer || fail "the transfer ended before the key was seen lit: no proof it ran meanwhile"
echo "a key struck during the transfer was seen red after ${LIT_MS} ms (one screenshot takes part of that)"
until_true 15 sh -c "grep -q 'Music sent successfully \[60\] (3[0-9][0-9][0-9] msec)\.' '$STATE'" ||
  fail "no success toast for 60 tones"
[ "$(count_of "$EMU1_OUT" end)" -eq 2 ] || fail "the emulator did not see the end of the transfer"
until_true 5 sh -c "! visible loTransfer" || fail "the progress stayed on screen"

# --- the emulator killed mid-transfer ------------------------------------------------------
sleep 2.5 # the toast goes
click sbSend
until_true 5 sh -c "[ \"\$(awk -F '\t' '\$1 == \"prsbarTransfer\" { print \$2 }' '$STATE')\" -ge 4 ] 2>/dev/null" ||
  fail "the second transfer did not get under way"
kill -KILL "$EMU1"
until_true 10 sh -c "grep -q '^qt_msgbox_label' '$STATE'" || fail "no message after the port went away"
message | grep -qF 'Sending the tones to "COM4" failed after ' || fail "the message says '$(message)'"
message | grep -qF 'the port is no longer there' || fail "the message gives no reason: '$(message)'"
grep -q 'Music sent successfully' "$STATE" && fail "a success toast after a failed transfer"
echo "message: $(message)"
dismiss_message

# --- the emulator back under the same number ----------------------------------------------
EMU2_OUT=$E2E_DIR/emulator2.out
start_emulator 4 "$EMU2_OUT"
until_true 5 shows_prefix lblPortStatus 'Connected to COM4' || fail "the port was not taken back: '$(shows lblPortStatus)'"
shows_text mmLog '"COM4" is no longer there; the port was closed.' || fail "the loss is not in the log"
shows_text mmLog '"COM4" is back; the port was opened again.' || fail "the return is not in the log"
click tab:0
type_into edCommand 'AT+BACK'
xdotool key Return
until_true 10 says "$EMU2_OUT" 'command "AT+BACK"' || fail "the command after the return did not reach the emulator"

# --- a port another program holds ----------------------------------------------------------
EMU3_OUT=$E2E_DIR/emulator3.out
start_emulator 5 "$EMU3_OUT"
PTS5=$PTY
flock -x "$PTS5" sleep 60 &
e2e_track $!
click sbDiscover
until_true 5 shows_prefix lbxDevices '4|5 @0' || fail "COM5 is not listed: '$(shows lbxDevices)'"
click sbConnect # Disconnect from COM4
until_true 5 shows_prefix lblPortStatus 'Not connected' || fail "Disconnect did not let the port go"
click lbxDevices
xdotool key End
until_true 5 shows_prefix lbxDevices '4|5 @1' || fail "could not select COM5"
click sbConnect
until_true 10 sh -c "grep -q '^qt_msgbox_label' '$STATE'" || fail "no message for a port another program holds"
message | grep -qF '"COM5" ('"$PTS5"') is held by another program: flock (process ' ||
  fail "the message says '$(message)'"
echo "message: $(message)"
dismiss_message
close_piano

# --- permission denied, as an unprivileged user ---------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP (permission case): the test must run as root to start the piano as another user"
  echo "PASS"
  exit 0
fi
EMU4_OUT=$E2E_DIR/emulator4.out
start_emulator 6 "$EMU4_OUT"
PTS6=$PTY
chgrp dialout "$PTS6"
chmod 660 "$PTS6"
# A home of its own for the user, reachable from the test's folder.
U=$(mktemp -d /tmp/piano-e2e-user.XXXXXX)
chmod 755 "$U"
mkdir -p "$U/home/.config/piano/ports" "$U/home/Documents" "$U/runtime" "$U/sys"
ln -s "$PTS6" "$U/home/.config/piano/ports/COM6"
chown -R nobody:nogroup "$U"
chmod 700 "$U/runtime"
trap 'rm -rf "$U"; e2e_cleanup' EXIT
GEOMETRY=$U/geometry
STATE=$U/state
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$U/home" XDG_CONFIG_HOME="$U/home/.config" XDG_DOCUMENTS_DIR="$U/home/Documents" \
  XDG_RUNTIME_DIR="$U/runtime" PIANO_SYSFS_ROOT="$U/sys" PIANO_GEOMETRY_FILE="$GEOMETRY" PIANO_STATE_FILE="$STATE" \
  "$PIANO_BIN" >"$E2E_DIR/piano-nobody.log" 2>&1 &
PIANO=$!
e2e_track $PIANO
until_true 60 shows_prefix lbxDevices '6 @0' || {
  sed 's/^/piano-nobody: /' "$E2E_DIR/piano-nobody.log" >&2
  fail "the unprivileged piano did not list COM6"
}
WIN=$(e2e_window_of "$PIANO")
click sbConnect
until_true 10 sh -c "grep -q '^qt_msgbox_label' '$STATE'" || fail "no message for a port without permission"
message | grep -qF 'You may not use "COM6" ('"$PTS6"'): permission denied.' || fail "the message says '$(message)'"
message | grep -qF 'group "dialout"' || fail "the message does not name the dialout group: '$(message)'"
message | grep -qF 'sudo usermod -aG dialout nobody' || fail "the message gives no command: '$(message)'"
echo "message: $(message)"
dismiss_message
close_piano
echo "PASS"
