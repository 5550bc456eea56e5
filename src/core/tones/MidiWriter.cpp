// Writing a tone list as a Standard MIDI File.
#include "core/keyboard/KeyDesign.h"
#include "core/text/AnsiText.h"
#include "core/tones/MidiFile.h"
#include "core/tones/MidiTiming.h"

namespace {

// Appends the low `bytes` bytes of value, most significant first, as the header fields and the
// three-byte tempo need.
void putBigEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(char(value >> (8 * i) & 0xFF));
}

// A variable-length quantity: seven bits a byte, the high bit set on all but the last.
void putVarLength(QByteArray& out, std::uint32_t value) {
    // Five seven-bit groups cover any 32-bit value. They are collected low first and appended in
    // reverse. Example: 200 gives groups 0x48 and 0x01, written as 0x81 0x48.
    char bytes[5];
    int n = 0;
    do {
        bytes[n++] = char(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n-- > 0) out.append(char(bytes[n] | (n ? 0x80 : 0)));
}

// Every meta event here sits at delta 0 and is laid out as 0xFF, the type, the data length and the
// data.
void putMeta(QByteArray& track, std::uint8_t type, const QByteArray& data) {
    putVarLength(track, 0);
    track.append(char(0xFF)).append(char(type));
    putVarLength(track, std::uint32_t(data.size()));
    track.append(data);
}

}  // namespace

namespace MidiFile {

QByteArray write(const ToneList& tones, const QString& songName, int tempoFactor) {
    QByteArray track;
    if (!songName.isEmpty()) putMeta(track, 0x03, toAnsi(songName));
    QByteArray tempo;
    // Example: factor 25 gives 62500 µs a count, times 8 counts a quarter, which is 500000.
    putBigEndian(tempo, MidiTiming::microsecondsPerQuarter(tempoFactor), 3);
    putMeta(track, 0x51, tempo);

    // A rest writes no event. Its ticks are added to the delta of the next note-on.
    std::uint32_t waiting = 0;  // ticks since the last event
    for (const Tone& tone : tones) {
        // Example: duration 8 gives 96 ticks, one quarter note.
        const std::uint32_t ticks = std::uint32_t(tone.duration()) * MidiTiming::TicksPerCount;
        const int key = int(tone.keyId()) - MidiTiming::FirstKeyId;
        if (key < 0 || key >= KeyDesign::KeyCount) {
            waiting += ticks;  // a rest
            continue;
        }
        const char note = char(MidiTiming::LowestNote + key);
        // The note-off follows its note-on after the tone's ticks and has velocity 0, so the next
        // delta counts from that note-off.
        putVarLength(track, waiting);
        track.append(char(0x90)).append(note).append(char(MidiTiming::Velocity));
        putVarLength(track, ticks);
        track.append(char(0x80)).append(note).append(char(0));
        waiting = 0;
    }
    // The end-of-track delta carries any rests after the last note, so trailing rests keep their
    // length.
    putVarLength(track, waiting);
    track.append("\xFF\x2F\x00", 3);

    QByteArray file("MThd", 4);
    // The header chunk body is always 6 bytes. The track length can only be known here, after the
    // whole track is built.
    putBigEndian(file, 6, 4);
    putBigEndian(file, 0, 2);  // format 0
    putBigEndian(file, 1, 2);  // one track
    putBigEndian(file, MidiTiming::TicksPerQuarter, 2);
    file.append("MTrk", 4);
    putBigEndian(file, std::uint32_t(track.size()), 4);
    return file + track;
}

}  // namespace MidiFile
