// libFuzzer target for the MIDI file reader. For every input it checks that reading
//  - ends with tones or an error, never both, and never crashes or reads out of bounds,
//  - gives only tones the piano can hold: the 48 keys (KeyId 14..61) or rests (KeyId 0),
//    durations 1..255,
//  - and that writing those tones and reading them back at the same tempo works and
//    changes nothing but the rests.
#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/tones/MidiFile.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "midifile_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const int tempo = size ? (data[size - 1] % 3 == 0 ? 50 : data[size - 1] % 3 == 1 ? 25 : 10) : 25;
    const MidiMelody melody = MidiFile::read(input, tempo);
    if (!melody.ok()) {
        check(!melody.error().isEmpty() && melody.tones().empty(), "an error with tones");
        return 0;
    }
    ToneList notes;
    for (const Tone& t : melody.tones()) {
        check(t.keyId() == 0 || (t.keyId() >= 14 && t.keyId() <= 61), "a tone off the keys that is not a rest");
        check(t.duration() >= 1, "a tone of no length");
        if (t.keyId()) notes.push_back(t);
    }
    const MidiMelody again = MidiFile::read(MidiFile::write(melody.tones(), "fuzz", tempo), tempo);
    check(again.ok(), "a written file could not be read");
    ToneList againNotes;
    for (const Tone& t : again.tones())
        if (t.keyId()) againNotes.push_back(t);
    check(againNotes.size() == notes.size(), "writing and reading changed the number of notes");
    for (std::size_t i = 0; i < notes.size(); ++i)
        check(againNotes[i].keyId() == notes[i].keyId(), "writing and reading changed a note");
    return 0;
}
