# The device emulator behind a pseudo-terminal, registered as COM<N> in the piano's ports
# folder. Source after session.sh and ui.sh.
: "${PIANO_BIN_DIR:?PIANO_BIN_DIR names the build folder}"
EMULATOR=$PIANO_BIN_DIR/tools/device-emulator/device-emulator

# This machine's own serial ports stay out of the list: only the ports folder counts.
e2e_private_ports() {
  export PIANO_SYSFS_ROOT=$E2E_DIR/sys
  mkdir -p "$PIANO_SYSFS_ROOT"
}

# start_emulator N OUT [ANSWER]: the emulator as COM<N> answering every command with
# ANSWER (OK by default), printing what it decodes into OUT. Sets EMU (its pid) and PTY
# (the terminal the piano opens).
start_emulator() {
  "$EMULATOR" --com "$1" --answer "${3:-OK\\r\\n}" >"$2" 2>>"$E2E_DIR/emulator.log" &
  EMU=$!
  e2e_track $EMU
  until_true 10 grep -q "^ready COM$1 /dev/pts/" "$2" || fail "the emulator did not start as COM$1"
  PTY=$(awk '/^ready / { print $3; exit }' "$2")
}
