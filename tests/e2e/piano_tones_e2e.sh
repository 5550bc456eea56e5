#!/usr/bin/env bash
# The command-line companion as a user runs it: exit codes, what goes to standard output
# and what to standard error, several files into one list.
set -euo pipefail
TOOL="${PIANO_BIN_DIR:?}/tools/piano-tones/piano-tones"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expect_rc() {  # expect_rc CODE command...
  local want=$1; shift
  set +e; "$@" >"$W/out" 2>"$W/err"; local rc=$?; set -e
  [ "$rc" -eq "$want" ] || { cat "$W/err" >&2; fail "'$*' exited $rc, expected $want"; }
}

expect_rc 0 "$TOOL" --help
grep -q '^  dump FILE\.\.\.' "$W/out" || fail "--help does not list dump"
expect_rc 0 "$TOOL" dump --help
grep -q 'KeyId:Duration' "$W/out" || fail "dump --help does not explain the output"
expect_rc 2 "$TOOL"
expect_rc 2 "$TOOL" nosuch
expect_rc 2 "$TOOL" dump
expect_rc 2 "$TOOL" dump --bogus "$W/a.mtf"

# Two files, one line failing in the first, a missing one between them, CR LF and LF.
printf '// Name : a\r\nMT,60:4,abc:5,62:5\r\nMT,300:0,100:33,\r\n' >"$W/a.mtf"
printf 'MT,14:8,  \n  MT,61 :2\n\tMT,$10:0x20' >"$W/-b.mtf"
expect_rc 0 "$TOOL" dump "$W/a.mtf" "$W/missing.mtf" -- "$W/-b.mtf"
printf '60:4\n44:1\n89:32\n14:8\n16:32\n' | cmp -s - "$W/out" || { cat "$W/out"; fail "dump printed other tones"; }
grep -qxF "bad line 2 of $W/a.mtf: MT,60:4,abc:5,62:5" "$W/err" || fail "first bad line missing"
grep -qxF "bad line 2 of $W/-b.mtf:   MT,61 :2" "$W/err" || fail "second bad line not as read"
[ "$(grep -c '^bad line ' "$W/err")" -eq 2 ] || fail "wrong number of bad lines"
grep -q 'missing.mtf' "$W/err" || fail "missing file not mentioned"

# Nothing to load: exit 1, nothing on standard output.
printf '// only comments\r\n' >"$W/c.mtf"
expect_rc 1 "$TOOL" dump "$W/c.mtf" "$W/missing.mtf"
[ ! -s "$W/out" ] || fail "output for an empty list"

# A folder is reported with the reason and loads nothing.
mkdir "$W/dir.mtf"
expect_rc 1 "$TOOL" dump "$W/dir.mtf"
grep -q 'Is a directory' "$W/err" || fail "no reason for a folder"
# A name that is not UTF-8 (a Latin-1 byte) is dumped and converted by its exact bytes.
printf 'MT,21:3,\r\n' >"$W/latin$(printf '\351').mtf"
expect_rc 0 "$TOOL" dump "$W/latin$(printf '\351').mtf"
[ "$(cat "$W/out")" = "21:3" ] || fail "a Latin-1 name was not dumped"
expect_rc 0 "$TOOL" convert "$W/latin$(printf '\351').mtf" "$W/out$(printf '\351').mid"
[ -s "$W/out$(printf '\351').mid" ] || fail "a Latin-1 name was not written"

# A bad line of 8 MB without a line end: reported by number and its start only.
{ printf 'MT,1:1,\nMT,x:'; head -c 8000000 /dev/zero | tr '\0' 'y'; } >"$W/long.mtf"
expect_rc 0 "$TOOL" dump "$W/long.mtf"
[ "$(wc -c <"$W/err")" -lt 400 ] || fail "a long bad line was printed whole"
grep -qx "bad line 2 of $W/long.mtf: MT,x:y\{75\}\.\.\." "$W/err" || { head -c 300 "$W/err"; fail "long bad line not shown by its start"; }

# A full disk: convert fails with the reason and the old file stays whole (needs mounting).
mkdir "$W/full"
if mount -t tmpfs -o size=64k tmpfs "$W/full" 2>/dev/null; then
  trap 'umount -l "$W/full"; rm -rf "$W"' EXIT
  printf 'MT,30:4,\r\n' >"$W/full/old.mtf"
  dd if=/dev/zero of="$W/full/fill" bs=4k 2>/dev/null || true
  expect_rc 1 "$TOOL" convert "$W/a.mtf" "$W/full/old.mtf"
  grep -q 'No space left on device' "$W/err" || { cat "$W/err"; fail "full disk not reported"; }
  printf 'MT,30:4,\r\n' | cmp -s - "$W/full/old.mtf" || fail "old file changed on a full disk"
else
  echo "piano-tones: cannot mount a tmpfs here, the full-disk convert is not checked"
fi
echo "piano-tones: all checks passed"
