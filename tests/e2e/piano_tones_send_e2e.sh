#!/usr/bin/env bash
# piano-tones ports and send against the device emulator: the port is listed with its
# device, and the files' tones reach the device as the Send button sends them, by port
# name and by device path; usage errors and unusable ports give their exit codes.
set -euo pipefail
: "${PIANO_BIN_DIR:?PIANO_BIN_DIR names the build folder}"
TOOL=$PIANO_BIN_DIR/tools/piano-tones/piano-tones
EMULATOR=$PIANO_BIN_DIR/tools/device-emulator/device-emulator
W=$(mktemp -d)
EMU=""
cleanup() {
  [ -n "$EMU" ] && kill "$EMU" 2>/dev/null && wait "$EMU" 2>/dev/null
  rm -rf "$W"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in out err emulator.out; do [ -f "$W/$f" ] && sed "s/^/$f: /" "$W/$f" >&2; done
  exit 1
}
expect_rc() { # expect_rc CODE command...
  local want=$1
  shift
  set +e
  "$@" >"$W/out" 2>"$W/err"
  local rc=$?
  set -e
  [ "$rc" -eq "$want" ] || fail "'$*' exited $rc, expected $want"
}
# The emulator's lines after the first $1 (default: after its ready line), joined by "|".
emulator_lines() { tail -n +$((${1:-1} + 1)) "$W/emulator.out" | tr '\n' '|'; }
ends_after() { [ "$(tail -n +$(($1 + 1)) "$W/emulator.out" | grep -c '^end$')" -ge 2 ]; }

# Only the ports folder counts, and it is the test's own.
export HOME=$W/home XDG_CONFIG_HOME=$W/config PIANO_SYSFS_ROOT=$W/sys
mkdir -p "$HOME" "$PIANO_SYSFS_ROOT"

expect_rc 0 "$TOOL" ports
[ ! -s "$W/out" ] || fail "ports listed where there are none"

"$EMULATOR" --com 6 >"$W/emulator.out" 2>&1 &
EMU=$!
for _ in $(seq 200); do grep -q '^ready ' "$W/emulator.out" && break; sleep 0.05; done
PTS=$(awk '/^ready / { print $3 }' "$W/emulator.out")
[ -n "$PTS" ] || fail "the emulator did not start"

expect_rc 0 "$TOOL" ports
[ "$(cat "$W/out")" = "$(printf 'COM6\t%s' "$PTS")" ] || fail "ports printed $(cat "$W/out")"

# Ten tones from two files, one bad line left out: two lines of five.
printf '// Name : a\r\nMT,14:16,16:16,18:16,\r\nMT,x:1\r\n' >"$W/a.mtf"
printf 'MT,20:1,21:2,22:3,23:4,24:5,25:6,26:7,\r\n' >"$W/b.mtf"
expect_rc 0 "$TOOL" send "$W/a.mtf" "$W/b.mtf" --port COM6
grep -qxF "bad line 3 of $W/a.mtf: MT,x:1" "$W/err" || fail "the bad line was not reported"
MS=$(sed -n 's/^Music sent successfully \[10\] (\([0-9]*\) msec)\.$/\1/p' "$W/out")
[ -n "$MS" ] || fail "send printed $(cat "$W/out")"
[ "$MS" -ge 1520 ] || fail "the transfer took $MS ms, less than its pauses"
for _ in $(seq 100); do ends_after 1 && break; sleep 0.05; done
WANT='start|start|tones 5: 26/16 28/16 30/16 32/1 33/2|tones 5: 34/3 35/4 36/5 37/6 38/7|end|end|'
[ "$(emulator_lines)" = "$WANT" ] || fail "the device saw $(emulator_lines)"

# By device path, one tone.
SEEN=$(wc -l <"$W/emulator.out")
printf 'MT,14:16,\r\n' >"$W/one.mtf"
expect_rc 0 "$TOOL" send --port="$PTS" "$W/one.mtf"
for _ in $(seq 100); do ends_after "$SEEN" && break; sleep 0.05; done
[ "$(emulator_lines "$SEEN")" = 'start|start|tones 1: 26/16|end|end|' ] || fail "the device saw $(emulator_lines "$SEEN")"

# What cannot work.
expect_rc 2 "$TOOL" send "$W/one.mtf"
expect_rc 2 "$TOOL" send "$W/one.mtf" --port
expect_rc 2 "$TOOL" send --port COM6
expect_rc 2 "$TOOL" send --bogus "$W/one.mtf" --port COM6
expect_rc 2 "$TOOL" ports extra
expect_rc 1 "$TOOL" send "$W/one.mtf" --port COM7
grep -q 'cannot open COM7' "$W/err" || fail "no reason for an unknown port"
expect_rc 1 "$TOOL" send "$W/one.mtf" --port /dev/null
# The console and the terminal alias are never taken as ports, even when registered as one.
mkdir -p "$XDG_CONFIG_HOME/piano/ports"
ln -s /dev/console "$XDG_CONFIG_HOME/piano/ports/COM9"
expect_rc 1 "$TOOL" send "$W/one.mtf" --port COM9
grep -q 'cannot open COM9: it is the system console' "$W/err" || fail "no reason for the console"
expect_rc 1 "$TOOL" send "$W/one.mtf" --port /dev/tty
grep -q "it is /dev/tty" "$W/err" || fail "no reason for /dev/tty"
printf '// nothing\r\n' >"$W/empty.mtf"
expect_rc 1 "$TOOL" send "$W/empty.mtf" --port COM6
grep -q 'no tones to send' "$W/err" || fail "no reason for an empty list"
expect_rc 0 "$TOOL" send --help
grep -q 'Exit status' "$W/out" || fail "send --help says nothing"
echo "PASS"
