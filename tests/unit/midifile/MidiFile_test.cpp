/*
 * Checks conversion between tone lists and Standard MIDI Files, and the extension-based choice
 * between MIDI and text in ToneFiles. The helpers varLength, bigEndian, track and smf assemble
 * files byte by byte. That lets each case state exact bytes, either as the expected output of
 * MidiFile::write or as input to MidiFile::read. Read cases check the resulting tones and the
 * ordered change notes, malformed files must fail with a reason and no tones, and the ToneFiles
 * tests work on real files in a TempDir.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <random>

#include "core/tones/MidiFile.h"
#include "core/tones/ToneFiles.h"
#include "support/TempDir.h"
#include "support/TonePrint.h"

namespace {

// Small files built in the test. Events are a delta time and the event's bytes in hex.
QByteArray varLength(std::uint32_t v) {
    // Variable-length quantity: the lowest 7 bits go last with the top bit clear, and each higher
    // 7-bit group is prepended with the top bit set. For example, 96 gives the single byte 0x60,
    // and 200 gives 0x81 0x48, since 200 >> 7 is 1 and 200 & 0x7F is 0x48.
    QByteArray out(1, char(v & 0x7F));
    while (v >>= 7) out.prepend(char(0x80 | (v & 0x7F)));
    return out;
}
// Writes the low `bytes` bytes of v, most significant first, dropping any higher bits;
// bigEndian(6, 4) gives 00 00 00 06.
QByteArray bigEndian(std::uint32_t v, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(char(v >> (8 * i) & 0xFF));
    return out;
}
struct Event {
    std::uint32_t delta;
    const char* hex;
};
// Passing endOfTrack = false omits the end-of-track event, which lets malformed cases build tracks
// that stop mid-event; the 4-byte length always matches the body actually built.
QByteArray track(std::initializer_list<Event> events, bool endOfTrack = true) {
    QByteArray body;
    for (const Event& e : events) body += varLength(e.delta) + QByteArray::fromHex(e.hex);
    if (endOfTrack) body += QByteArray::fromHex("00ff2f00");
    return "MTrk" + bigEndian(std::uint32_t(body.size()), 4) + body;
}
// The header always claims a 6-byte body and takes its track count from the list; cases that need
// a wrong count overwrite those bytes afterwards.
QByteArray smf(int format, std::uint16_t division, std::initializer_list<QByteArray> tracks) {
    QByteArray out = "MThd" + bigEndian(6, 4) + bigEndian(std::uint32_t(format), 2) +
                     bigEndian(std::uint32_t(tracks.size()), 2) + bigEndian(division, 2);
    for (const QByteArray& t : tracks) out += t;
    return out;
}

// The same factor must be passed to write and read for tones to come back unchanged; a test below
// shows that at S a count is twice as many ticks as at N.
constexpr int N = 25;  // tempo factors
constexpr int S = 50;
constexpr int F = 10;

// The rest produces no event of its own: it only lengthens the delta before the next note-on,
// giving 4 counts × 12 ticks = 48.
TEST(MidiWrite, OneTrackWithTempoNotesAndRestsAsPauses) {
    // Do of the lowest row for 8 counts, a rest of 4, the highest Si for 1.
    const QByteArray file = MidiFile::write({{14, 8}, {0, 4}, {61, 1}}, QStringLiteral("Caf\u00e9"), N);
    const QByteArray expected = smf(0, 96, {track({{0, "ff0304436166e9"},
                                                    {0, "ff510307a120"},  // 500000 us a quarter
                                                    {0, "903064"},
                                                    {96, "803000"},      // 8 counts of 12 ticks
                                                    {48, "905f64"},      // after the rest
                                                    {12, "805f00"}})});
    // Comparing spaced hex strings makes a failure print both files byte by byte.
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));
}

TEST(MidiWrite, ReadsBackAsWrittenAtEveryTempo) {
    // The fixed seed makes the 500 tones the same on every run; keys fall in 14..61 and lengths in
    // 1..255, so no rests are drawn.
    std::mt19937 random(3);
    ToneList tones;
    for (int i = 0; i < 500; ++i)
        tones.push_back({std::uint8_t(14 + random() % 48), std::uint8_t(1 + random() % 255)});
    for (int factor : {S, N, F}) {
        SCOPED_TRACE(factor);
        // At matching factors the round trip must be exact and must report no changes.
        const MidiMelody back = MidiFile::read(MidiFile::write(tones, "x", factor), factor);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back.tones(), tones);
        EXPECT_TRUE(back.changes().isEmpty()) << back.changes().join(' ').toStdString();
    }
    // Read at another tempo, a count has another length: S counts are twice N's.
    EXPECT_EQ(MidiFile::read(MidiFile::write({{20, 16}, {21, 8}}, "", N), S).tones(), (ToneList{{20, 8}, {21, 4}}));
}

// One read case: the file's bytes, the tones expected from it, and the change notes expected from
// it.
struct ReadCase {
    const char* name;
    QByteArray file;
    ToneList tones;
    QStringList changes;  // a phrase of each sentence, in order
};

// At N a count is 62.5 ms: at 96 ticks a quarter and 500000 us (the default) it is 12 ticks.
const std::vector<ReadCase> readCases = {
    {"chord keeps the highest note",
     smf(0, 96, {track({{0, "903c64"}, {0, "904064"}, {0, "904364"}, {96, "803c00"}, {0, "804000"}, {0, "804300"}})}),
     {{14 + 67 - 48, 8}}, {"2 notes that started together with a higher one"}},
    {"running status and note-on velocity 0 as note-off",
     smf(0, 96, {track({{0, "903c64"}, {48, "3c00"}, {0, "3e64"}, {24, "3e00"}})}),
     {{26, 4}, {28, 2}}, {}},
    {"format 1: tracks merged in time order, tempo from the first track",
     smf(1, 96, {track({{0, "ff51030f4240"}}),  // 1 s a quarter: a count is 6 ticks
                 track({{0, "903c64"}, {48, "803c00"}}), track({{24, "904864"}, {48, "804800"}})}),
     {{26, 4}, {38, 8}}, {}},
    {"a tempo change in the middle",
     smf(0, 96, {track({{0, "903c64"}, {96, "803c00"}, {0, "ff51030f4240"}, {0, "903e64"}, {96, "803e00"}})}),
     {{26, 8}, {28, 16}}, {}},
    {"a note out of range alone is a rest, beside a key's note it is left out",
     smf(0, 96, {track({{0, "902064"}, {24, "802000"}, {0, "906064"}, {0, "903c64"}, {24, "806000"}, {0, "803c00"}})}),
     {{0, 2}, {26, 2}}, {"2 notes outside the keys' range"}},
    {"time before the first note is a rest; a long gap becomes rests",
     smf(0, 96, {track({{24, "903c64"}, {12, "803c00"}, {12 * 300 - 12, "903e64"}, {12, "803e00"}})}),
     {{0, 2}, {26, 255}, {0, 45}, {28, 1}}, {"1 tone length was clamped"}},
    {"the last tone lasts as long as its note, clamped to 255",
     smf(0, 96, {track({{0, "903c64"}, {12 * 400, "803c00"}})}), {{26, 255}}, {"1 tone length was clamped"}},
    {"notes on the same count are one onset; a very short note is one count",
     smf(0, 96, {track({{0, "903c64"}, {5, "904064"}, {1, "803c00"}, {1, "804000"}})}),
     {{30, 1}}, {"1 note that started together"}},
    {"percussion is left out",
     smf(0, 96, {track({{0, "993c64"}, {0, "903e64"}, {12, "893c00"}, {0, "803e00"}})}),
     {{28, 1}}, {"1 percussion note (channel 10)"}},
    {"SMPTE time: 25 frames of 40 ticks, a tick is 1 ms",
     smf(0, 0xE728, {track({{0, "903c64"}, {125, "803c00"}})}), {{26, 2}}, {}},
    {"sysex, other meta events, controllers and unknown chunks are passed over",
     smf(0, 96, {"XTRA" + bigEndian(3, 4) + "abc" +
                 track({{0, "f0037e7ff7"}, {0, "ff0100"}, {0, "b00707"}, {0, "c005"}, {0, "903c64"}, {12, "803c00"}})}),
     {{26, 1}}, {}},
    {"no notes", smf(0, 96, {track({})}), {}, {}},
};

// The changes must match in count, and each must begin with its listed phrase, so the wording
// after the phrase is free.
TEST(MidiRead, MelodyAndWhatWasChanged) {
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.name);
        const MidiMelody m = MidiFile::read(c.file, N);
        ASSERT_TRUE(m.ok()) << m.error().toStdString();
        EXPECT_EQ(m.tones(), c.tones);
        ASSERT_EQ(m.changes().size(), c.changes.size()) << m.changes().join('\n').toStdString();
        for (qsizetype i = 0; i < c.changes.size(); ++i)
            EXPECT_TRUE(m.changes()[i].startsWith(c.changes[i])) << m.changes()[i].toStdString();
    }
}

// Every malformed file must fail, with an error containing the listed phrase and with no tones
// returned.
TEST(MidiRead, MalformedFilesAreRefusedWithTheReason) {
    const QByteArray good = smf(0, 96, {track({{0, "903c64"}, {12, "803c00"}})});
    QByteArray longChunk = good;
    // Bytes 0–13 are the header and 14–17 are "MTrk", so index 21 is the low byte of the track
    // length. The track now claims 127 bytes while its body holds only 12.
    longChunk[21] = char(0x7F);  // the track's length
    // The "ends after 1 of its 3 tracks" case overwrites bytes 10–11, the header's track count, so
    // the header claims more tracks than the file holds.
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "not a Standard MIDI File"},
        {"RIFF" + good.mid(4), "not a Standard MIDI File"},
        {"MThd" + bigEndian(4, 4) + bigEndian(0, 2) + bigEndian(1, 2) + track({}), "the header chunk is 4 bytes"},
        {"MThd" + bigEndian(0x7FFFFFF0, 4) + good.mid(8), "the header chunk runs past"},
        {longChunk, "claims"},
        {good.left(good.size() - 3), "claims"},
        {smf(0, 96, {track({{0, "903c"}}, false)}), "track 1 is cut short"},
        {smf(0, 96, {track({{0, "ff5103"}}, false)}), "track 1 is cut short"},
        {smf(0, 96, {"MTrk" + bigEndian(2, 4) + "\x81\x80"}), "track 1 is cut short"},
        {smf(0, 96, {track({{0, "903c64"}, {0, "ff0100"}, {0, "3c00"}})}), "running status after a meta"},
        {smf(0, 96, {track({{0, "3c00"}})}), "a data byte where a status byte belongs"},
        {smf(0, 96, {"MTrk" + bigEndian(8, 4) + QByteArray::fromHex("ffffffff7f903c64")}), "longer than 4 bytes"},
        {smf(0, 96, {track({{0, "90bc64"}})}), "a data byte above 127"},
        {smf(0, 96, {track({{0, "f4"}})}), "status byte 0xf4"},
        {smf(0, 96, {track({{0, "ff5102ffff"}})}), "a tempo event of 2 bytes"},
        {smf(0, 96, {track({{0, "ff5103000000"}})}), "a tempo of 0"},
        {smf(2, 96, {track({})}), "format 2"},
        {smf(7, 96, {track({})}), "unknown MIDI format 7"},
        {smf(0, 0, {track({})}), "a time division of 0"},
        {smf(0, 0xE200, {track({})}), "an unknown SMPTE time division"},
        {smf(1, 96, {track({})}).replace(10, 2, bigEndian(3, 2)), "the file ends after 1 of its 3 tracks"},
        {smf(0, 96, {track({{0, "903c64"}, {0x0FFFFFFF, "803c00"}})}), "more than 24 hours"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(reason);
        const MidiMelody m = MidiFile::read(file, N);
        EXPECT_FALSE(m.ok());
        EXPECT_TRUE(m.error().contains(QLatin1String(reason))) << m.error().toStdString();
        EXPECT_TRUE(m.tones().empty());
    }
}

// Each test gets its own TempDir, so files written by one test are never seen by another.
class ToneFilesOnDisk : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ToneFilesOnDisk, TheExtensionChoosesTheFormat) {
    const ToneList tones{{26, 8}, {61, 16}, {0, 4}, {30, 2}};
    // The extension is matched regardless of case, and only the last path component counts, so a
    // folder named "a.mid" does not make its contents MIDI.
    EXPECT_TRUE(ToneFiles::isMidi("/a/b.MID"));
    EXPECT_TRUE(ToneFiles::isMidi("song.midi"));
    EXPECT_FALSE(ToneFiles::isMidi("/a.mid/song"));
    EXPECT_FALSE(ToneFiles::isMidi("song.mtf"));

    // A MIDI extension keeps the path exactly as given, mixed case included, and the file starts
    // with the MThd header.
    const SaveResult midi = ToneFiles::save(dir.file("song.Mid"), tones, "s", F);
    ASSERT_EQ(midi.status(), SaveResult::Status::Saved) << midi.error().toStdString();
    EXPECT_EQ(midi.path(), dir.file("song.Mid"));
    QFile written(midi.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("MThd"));

    // The list starts with one tone, so the expected result shows that loading appends to the list
    // rather than replacing it.
    ToneList back{{14, 1}};
    const LoadResult loaded = ToneFiles::load(midi.path(), back, F);
    EXPECT_EQ(loaded.status(), LoadResult::Status::Read);
    EXPECT_EQ(loaded.added(), 3u);  // the rest joined the tone before it
    // The saved rest of 4 counts comes back merged into the 61 tone before it: 16 + 4 = 20.
    EXPECT_EQ(back, (ToneList{{14, 1}, {26, 8}, {61, 20}, {30, 2}}));
    // A load with no changes gives empty problem text.
    EXPECT_EQ(loaded.problemText(midi.path()), "");

    // An extension that is not MIDI is saved as text, with the name switched to .mtf.
    const SaveResult text = ToneFiles::save(dir.file("song.txt"), tones, "s", F);
    EXPECT_EQ(text.path(), dir.file("song.mtf"));
    back.clear();
    ToneFiles::load(text.path(), back, F);
    EXPECT_EQ(back, tones);
}

TEST_F(ToneFilesOnDisk, ChangesAndErrorsMakeOneMessage) {
    // Three notes start on the same onset and one of them is out of range, so one load reports two
    // kinds of change; only the highest in-range note survives as a tone.
    const QString chord = dir.write("chord.mid", smf(0, 96, {track({{0, "903c64"}, {0, "904064"}, {0, "902064"},
                                                                     {12, "803c00"}, {0, "804000"}, {0, "802000"}})}));
    ToneList tones;
    const LoadResult r = ToneFiles::load(chord, tones, N);
    EXPECT_EQ(tones, (ToneList{{30, 1}}));
    EXPECT_EQ(r.problemText(chord),
              "\"" + chord + "\" was read with changes:\n"
              "1 note that started together with a higher one was left out: the highest note at each onset is the melody.\n"
              "1 note outside the keys' range (MIDI notes 48 to 95) was left out or became rests.");

    const QString bad = dir.write("bad.midi", "MThd");
    const LoadResult failed = ToneFiles::load(bad, tones, N);
    EXPECT_EQ(failed.status(), LoadResult::Status::Failed);
    EXPECT_EQ(failed.problemText(bad), "Could not read \"" + bad +
                                           "\": not a Standard MIDI File (it does not begin with an MThd header).");
    // A missing file and a directory each fail in their own way, and after every failed load the
    // list still holds only the one tone from the first load.
    EXPECT_EQ(ToneFiles::load(dir.file("none.mid"), tones, N).status(), LoadResult::Status::Missing);
    EXPECT_EQ(ToneFiles::load(dir.mkdir("dir.mid"), tones, N).error(), "Is a directory");
    EXPECT_EQ(tones.size(), 1u);
}

}  // namespace
