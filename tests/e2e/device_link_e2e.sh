#!/usr/bin/env bash
# The real piano under Xvfb talks to the device emulator through the ports folder: it
# opens on the Connection page with the emulator's port selected, connects, sends a typed
# command (the emulator's answer reaches the log), then a tone list recorded on the
# Program page goes out with Send; the emulator's output shows each line as it came.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
. "$(dirname "$0")/lib/device.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"


e2e_isolate_home
e2e_private_ports
e2e_start_x 1280x800

start_emulator 4 "$E2E_DIR/emulator.out"
[ -L "$XDG_CONFIG_HOME/piano/ports/COM4" ] || fail "the emulator did not register COM4"

start_piano 1280 sbConnect
[ "$(field tiConnectiion 6)" = 1 ] || fail "with a port the window did not open on the Connection page"
until_true 10 shows_prefix lbxDevices '4 @0' || fail "the device list shows '$(shows lbxDevices)', not the port selected"

emulator_says() { grep -qF -- "$1" "$E2E_DIR/emulator.out"; }

# Receive on, connect to the selected (only) port, type a command and send it.
click ckbxReceiveLog
click sbConnect
click edCommand
xdotool type --delay 20 'AT+PING'
click sbSendCommand
until_true 10 emulator_says 'command "AT+PING"' || fail "the emulator did not get the command"
until_true 10 shows_prefix mmLog 'OK' || fail "the answer did not reach the log: '$(shows mmLog)'"

# Over to the Program page by its tab.
click tab:1
until_true 5 sh -c "awk '\$1 == \"tiProgram\" { exit \$6 != 1 }' '$GEOMETRY'" || fail "could not reach the Program page"
sleep 0.3

# Record Do, Re, Mi of the second row (key ids 12, 14, 16) and send them.
click sbRecord
for key in btnDo3 btnRe3 btnMi3; do
  strike "$key"
  sleep 0.4
done
click sbRecord
click sbSend
until_true 15 sh -c "[ \$(grep -c '^end\$' '$E2E_DIR/emulator.out') -ge 2 ]" || fail "the transfer did not end"
until_true 5 sh -c "grep -q 'Music sent successfully \[3\] (1[0-9][0-9][0-9] msec)\.' '$STATE'" ||
  fail "no success toast for three tones"

# The lines of the transfer, in order: recorded key ids 26, 28 and 30 go out as 38, 40, 42.
sed -n '/^command "AT+PING"$/,$p' "$E2E_DIR/emulator.out" >"$E2E_DIR/lines"
grep -Eq '^tones 3: 38/[0-9]+ 40/[0-9]+ 42/[0-9]+$' "$E2E_DIR/lines" || fail "no tone line of the three recorded notes"
[ "$(grep -v '^tones ' "$E2E_DIR/lines" | tr '\n' ' ')" = 'command "AT+PING" start start end end ' ] ||
  fail "unexpected lines: $(tr '\n' '|' <"$E2E_DIR/lines")"
echo "emulator saw: $(tr '\n' '|' <"$E2E_DIR/lines")"

# Closing the window ends the program cleanly, the port with it. The success toast shows
# for 2 s and may hold the focus: wait for it to go, and ask again if a close went to it.
sleep 2.5
close_piano
echo "PASS"
