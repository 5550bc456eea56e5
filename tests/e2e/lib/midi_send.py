#!/usr/bin/python3
"""Plays MIDI into a JACK port, one message per line read from stdin.

    midi_send.py PORT      (e.g. "Piano:Piano")

Lines: "on NOTE VELOCITY", "off NOTE", "cc CONTROLLER VALUE". Answers "ok" on stdout once
connected and after each message, so a script can wait for it.
"""
import sys

import rtmidi

out = rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="melody")
ports = out.get_ports()
if sys.argv[1] not in ports:
    sys.exit(f"midi_send: no port {sys.argv[1]!r} among {ports}")
out.open_port(ports.index(sys.argv[1]))
print("ok", flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    kind, args = words[0], [int(w) for w in words[1:]]
    if kind == "on":
        out.send_message([0x90, args[0], args[1]])
    elif kind == "off":
        out.send_message([0x80, args[0], 0])
    elif kind == "cc":
        out.send_message([0xB0, args[0], args[1]])
    else:
        sys.exit(f"midi_send: unknown line {line!r}")
    print("ok", flush=True)
out.close_port()
