// Reading a Standard MIDI File into a melody of tones: the file's chunks and events into
// timed notes, then the notes onto the grid of counts.
#include <QList>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/keyboard/KeyDesign.h"
#include "core/tones/MidiFile.h"
#include "core/tones/MidiTiming.h"

namespace {

// read refuses any note later than 24 hours, which keeps the rounded counts far from the limits of
// long long.
constexpr double MaxSongMicroseconds = 24.0 * 3600 * 1e6;
// Channels are 0-based in the status byte, so 9 is channel 10.
constexpr int PercussionChannel = 9;  // channel 10
// The Standard MIDI File default of 120 quarter notes per minute, used until the first tempo
// event.
constexpr std::uint32_t DefaultMicrosecondsPerQuarter = 500000;
// A tone's length is one byte, so 255 counts is the longest tone or rest.
constexpr int MaxCount = 255;
constexpr std::uint8_t RestKeyId = 0;

// A note in ticks. end equals start until a note-off, a new note-on of the same key, or the end of
// its track sets it. note is the MIDI number 0..127.
struct TickNote {
    std::int64_t start;
    std::int64_t end;
    int note;
};

struct TempoChange {
    std::int64_t tick;
    std::uint32_t microsecondsPerQuarter;
};

QString hexByte(unsigned value) { return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')); }

// The chunks and events of the file, checked as they are read.
class SmfParser {
public:
    explicit SmfParser(QByteArrayView bytes) : m_bytes(bytes) {}

    // Empty when the file was read, else the reason.
    QString parse();

    const std::vector<TickNote>& notes() const { return m_notes; }
    int percussionNotes() const { return m_percussion; }
    // Microseconds from the start of the song to tick.
    double microsecondsAt(std::int64_t tick) const;

private:
    QString readTrack(qsizetype begin, qsizetype end, int track);
    unsigned byte(qsizetype at) const { return static_cast<unsigned char>(m_bytes[at]); }
    // Reads count bytes, most significant first: the bytes 01 E0 with count 2 give 480. No bounds
    // are checked, so callers check the range first.
    std::uint32_t bigEndian(qsizetype at, int count) const {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) v = v << 8 | byte(at + i);
        return v;
    }

    QByteArrayView m_bytes;
    // With the top bit set this is SMPTE time: the high byte holds the negated frames per second
    // and the low byte the ticks per frame. Otherwise it is ticks per quarter note.
    std::uint16_t m_division = 0;
    // The notes are kept in the order their note-ons were read, track after track, not in time
    // order; read sorts them.
    std::vector<TickNote> m_notes;
    // Tempo changes are gathered from every track, so a tempo set in one track times the notes of
    // all.
    std::vector<TempoChange> m_tempi;
    int m_percussion = 0;
};

QString SmfParser::parse() {
    const qsizetype size = m_bytes.size();
    if (size < 14 || m_bytes.first(4) != QByteArrayView("MThd"))
        return QStringLiteral("not a Standard MIDI File (it does not begin with an MThd header)");
    const std::uint32_t headerLength = bigEndian(4, 4);
    if (headerLength < 6) return QStringLiteral("the header chunk is %1 bytes long, 6 expected").arg(headerLength);
    // Compared in 64 bits so that a length close to 4 GiB cannot wrap; size - 8 is positive here.
    if (headerLength > std::uint64_t(size - 8)) return QStringLiteral("the header chunk runs past the end of the file");
    const unsigned format = bigEndian(8, 2);
    const unsigned tracks = bigEndian(10, 2);
    m_division = std::uint16_t(bigEndian(12, 2));
    if (format == 2) return QStringLiteral("MIDI format 2 (independent patterns) is not supported, only formats 0 and 1");
    if (format > 2) return QStringLiteral("unknown MIDI format %1").arg(format);
    if (m_division & 0x8000) {
        // For 0xE728, 0xE7 is -25 as a signed byte, which gives 25 frames per second, and 0x28
        // gives 40 ticks per frame.
        const int framesPerSecond = -static_cast<signed char>(m_division >> 8);
        if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) ||
            (m_division & 0xFF) == 0)
            return QStringLiteral("an unknown SMPTE time division (%1 frames per second, %2 ticks per frame)")
                .arg(framesPerSecond).arg(m_division & 0xFF);
    } else if (m_division == 0) {
        return QStringLiteral("a time division of 0 ticks per quarter note");
    }

    qsizetype at = 8 + qsizetype(headerLength);
    // found counts only MTrk chunks, so other chunks do not use up the header's track count. Bytes
    // after the last track are never read, and a count of 0 gives no notes.
    for (unsigned found = 0; found < tracks;) {
        if (size - at < 8) return QStringLiteral("the file ends after %1 of its %2 tracks").arg(found).arg(tracks);
        const QByteArrayView id = m_bytes.sliced(at, 4);
        const std::uint32_t length = bigEndian(at + 4, 4);
        at += 8;
        if (length > std::uint64_t(size - at))
            return QStringLiteral("a chunk at byte %1 claims %2 bytes, but only %3 remain")
                .arg(at - 8).arg(length).arg(size - at);
        if (id == QByteArrayView("MTrk")) {
            if (QString error = readTrack(at, at + qsizetype(length), int(found)); !error.isEmpty()) return error;
            ++found;
        }
        at += qsizetype(length);  // chunks of other kinds are skipped
    }
    // The sort is stable, so of two changes at one tick, the one read later wins in
    // microsecondsAt.
    std::stable_sort(m_tempi.begin(), m_tempi.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    return {};
}

QString SmfParser::readTrack(qsizetype begin, qsizetype end, int track) {
    // There is one slot per channel and key, so a second note-on of a sounding key ends the first
    // note there.
    std::array<int, 16 * 128> sounding;  // index into m_notes of the note sounding, or -1
    sounding.fill(-1);
    qsizetype at = begin;
    std::int64_t tick = 0;
    unsigned running = 0;  // the status of the last channel event; none after meta and sysex
    const auto where = [&] { return QStringLiteral(" (track %1, byte %2)").arg(track + 1).arg(at); };
    const auto cutShort = [&] { return QStringLiteral("track %1 is cut short: its last event runs past its end").arg(track + 1); };
    // A variable-length quantity of at most four bytes.
    const auto readLength = [&](std::uint32_t& value) -> QString {
        value = 0;
        for (int n = 0;; ++n) {
            if (at >= end) return cutShort();
            // Four bytes read with the top bit still set make the quantity too long.
            if (n == 4) return QStringLiteral("a length or delta time longer than 4 bytes") + where();
            const unsigned b = byte(at++);
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return {};
        }
    };
    const auto noteOff = [&](int key, std::int64_t when) {
        if (sounding[std::size_t(key)] >= 0) m_notes[std::size_t(sounding[std::size_t(key)])].end = when;
        sounding[std::size_t(key)] = -1;
    };

    while (at < end) {
        std::uint32_t delta = 0;
        if (QString error = readLength(delta); !error.isEmpty()) return error;
        tick += delta;
        if (at >= end) return cutShort();
        unsigned status = byte(at);
        // A data byte here means running status: the last channel status is reused, and the byte
        // stays to be read as the first data byte.
        if (status & 0x80) {
            ++at;
        } else if (running) {
            status = running;
        } else {
            return QStringLiteral("a data byte where a status byte belongs (running status after a meta or "
                                  "system event, or before any event)") + where();
        }

        if (status < 0xF0) {
            running = status;
            const unsigned kind = status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other
            // channel event carries two.
            const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (end - at < count) return cutShort();
            const unsigned data1 = byte(at), data2 = count == 2 ? byte(at + 1) : 0;
            if ((data1 | data2) & 0x80) return QStringLiteral("a data byte above 127") + where();
            at += count;
            const int channel = int(status & 0x0F);
            // Only note-on and note-off matter; the other channel events are skipped once their
            // data is read.
            if (kind != 0x80 && kind != 0x90) continue;
            const int key = channel * 128 + int(data1);
            // A note-off and a note-on both end the note sounding on this key. A note-on with
            // velocity 0 then starts nothing, so it acts as a note-off.
            noteOff(key, tick);
            if (kind == 0x90 && data2 > 0) {
                // Percussion is only counted. Its slot stays -1, so its note-offs change nothing.
                if (channel == PercussionChannel) {
                    ++m_percussion;
                    continue;
                }
                // The index is taken before push_back, so it names the new note.
                sounding[std::size_t(key)] = int(m_notes.size());
                m_notes.push_back({tick, tick, int(data1)});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            std::uint32_t length = 0;
            if (QString error = readLength(length); !error.isEmpty()) return error;
            if (length > std::uint64_t(end - at)) return cutShort();
            at += qsizetype(length);
        } else if (status == 0xFF) {
            running = 0;
            if (at >= end) return cutShort();
            const unsigned type = byte(at++);
            std::uint32_t length = 0;
            if (QString error = readLength(length); !error.isEmpty()) return error;
            if (length > std::uint64_t(end - at)) return cutShort();
            if (type == 0x51) {
                if (length != 3) return QStringLiteral("a tempo event of %1 bytes, 3 expected").arg(length) + where();
                const std::uint32_t tempo = bigEndian(at, 3);
                if (tempo == 0) return QStringLiteral("a tempo of 0") + where();
                m_tempi.push_back({tick, tempo});
            }
            at += qsizetype(length);
            // parse skips the rest of the chunk, since it steps by the chunk's length.
            if (type == 0x2F) break;  // end of track: anything after it is not read
        } else {
            return QStringLiteral("status byte %1 does not belong in a file").arg(hexByte(status)) + where();
        }
    }
    // Notes still sounding end at the track's last tick.
    for (int key = 0; key < int(sounding.size()); ++key) noteOff(key, tick);
    return {};
}

double SmfParser::microsecondsAt(std::int64_t tick) const {
    if (m_division & 0x8000) {
        const int fps = -static_cast<signed char>(m_division >> 8);
        // 29 stands for 29.97 frames per second. With 25 frames and 40 ticks per frame a tick is 1
        // ms, so tick 500 is 500000 microseconds.
        const double framesPerSecond = fps == 29 ? 30000.0 / 1001.0 : double(fps);
        return double(tick) * 1e6 / (framesPerSecond * double(m_division & 0xFF));
    }
    double microseconds = 0;
    std::int64_t from = 0;
    std::uint32_t tempo = DefaultMicrosecondsPerQuarter;
    // Sums the spans between changes, each at its own tempo. At 96 ticks per quarter, with 500000
    // until tick 192 and 250000 after, tick 288 is 1000000 + 250000 microseconds.
    for (const TempoChange& change : m_tempi) {
        if (change.tick >= tick) break;
        // parse refused a division of 0, and read calls this only after parse succeeded, so this
        // never divides by zero.
        microseconds += double(change.tick - from) * tempo / m_division;
        from = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    return microseconds + double(tick - from) * tempo / m_division;
}

QString counted(int count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

// Adds rests of at most 255 counts each: 600 gives 255, 255 and 90, and 0 or less adds nothing.
void addRests(ToneList& tones, std::int64_t counts) {
    for (; counts > 0; counts -= MaxCount)
        tones.push_back({RestKeyId, std::uint8_t(std::min<std::int64_t>(counts, MaxCount))});
}

}  // namespace

namespace MidiFile {

MidiMelody read(QByteArrayView bytes, int tempoFactor) {
    SmfParser parser(bytes);
    if (QString error = parser.parse(); !error.isEmpty()) return MidiMelody::failed(error);

    // Every note on the grid of counts: where it starts and ends.
    struct GridNote {
        std::int64_t start;
        std::int64_t end;
        int note;
    };
    const double countMicroseconds = double(MidiTiming::microsecondsPerCount(tempoFactor));
    std::vector<GridNote> notes;
    notes.reserve(parser.notes().size());
    for (const TickNote& n : parser.notes()) {
        const double start = parser.microsecondsAt(n.start), end = parser.microsecondsAt(n.end);
        // Tested before rounding, so llround only sees values within 24 hours.
        if (start > MaxSongMicroseconds || end > MaxSongMicroseconds)
            return MidiMelody::failed(QStringLiteral("a note lies more than 24 hours into the song"));
        // Rounded to the nearest count, so a note shorter than half a count can end on the count
        // where it starts.
        notes.push_back({std::llround(start / countMicroseconds), std::llround(end / countMicroseconds), n.note});
    }
    // Sorted by onset, with the highest note first at each onset, so the first note of the keys in
    // each group is the melody.
    std::stable_sort(notes.begin(), notes.end(), [](const GridNote& a, const GridNote& b) {
        return a.start != b.start ? a.start < b.start : a.note > b.note;
    });

    // One tone per onset: the highest note of the keys that starts there, else a rest.
    const auto onKeys = [](int note) {
        return note >= MidiTiming::LowestNote && note < MidiTiming::LowestNote + KeyDesign::KeyCount;
    };
    struct Onset {
        std::int64_t start;
        std::int64_t end;
        std::uint8_t keyId;
    };
    std::vector<Onset> onsets;
    int chordNotes = 0, outOfRange = 0, clamped = 0;
    for (std::size_t i = 0; i < notes.size();) {
        std::size_t next = i;
        const GridNote* chosen = nullptr;
        int onKeyCount = 0;
        // One group holds every note with the onset of notes[i]. Out-of-range notes are counted
        // even when a note of the keys is chosen.
        for (; next < notes.size() && notes[next].start == notes[i].start; ++next) {
            if (!onKeys(notes[next].note)) {
                ++outOfRange;
                continue;
            }
            if (onKeyCount++ == 0) chosen = &notes[next];
        }
        // Every note of the keys in the group except the chosen one counts as a chord note.
        if (onKeyCount > 1) chordNotes += onKeyCount - 1;
        // MIDI note 60 becomes KeyId 26 by the header's mapping. A group of only out-of-range
        // notes becomes a rest from its onset.
        if (chosen)
            onsets.push_back({chosen->start, chosen->end,
                              std::uint8_t(chosen->note - MidiTiming::LowestNote + MidiTiming::FirstKeyId)});
        else
            onsets.push_back({notes[i].start, notes[i].end, RestKeyId});
        i = next;
    }

    // A file with no notes, or only percussion, gives no tones and no error.
    ToneList tones;
    // Adds rests for the counts before the first onset; an onset at 0 adds none.
    if (!onsets.empty()) addRests(tones, onsets.front().start);  // the time before the first note
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const bool last = i + 1 == onsets.size();
        // Onsets strictly increase, so every length but the last is at least 1. The last can be 0
        // when its note rounds to its own start.
        const std::int64_t length = (last ? onsets[i].end : onsets[i + 1].start) - onsets[i].start;
        if (length < 1 || length > MaxCount) ++clamped;
        tones.push_back({onsets[i].keyId, std::uint8_t(std::clamp<std::int64_t>(length, 1, MaxCount))});
        // A gap longer than 255 counts goes on as rests: 300 gives a tone of 255 and a rest of 45.
        // After the last tone nothing is added.
        if (!last) addRests(tones, length - MaxCount);
    }

    // The sentences come in a fixed order (chords, range, percussion, clamping), each only when
    // its count is not zero.
    QStringList changes;
    if (chordNotes)
        changes.append(counted(chordNotes, "note that started together with a higher one was",
                               "notes that started together with a higher one were") +
                       QStringLiteral(" left out: the highest note at each onset is the melody."));
    if (outOfRange)
        changes.append(counted(outOfRange, "note outside the keys' range (MIDI notes 48 to 95) was",
                               "notes outside the keys' range (MIDI notes 48 to 95) were") +
                       QStringLiteral(" left out or became rests."));
    if (parser.percussionNotes())
        changes.append(counted(parser.percussionNotes(), "percussion note (channel 10) was",
                               "percussion notes (channel 10) were") + QStringLiteral(" left out."));
    if (clamped)
        changes.append(counted(clamped, "tone length was", "tone lengths were") +
                       QStringLiteral(" clamped to 1..255 counts; a longer gap became rests."));
    return MidiMelody::read(std::move(tones), changes);
}

}  // namespace MidiFile
