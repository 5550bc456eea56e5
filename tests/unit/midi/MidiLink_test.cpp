// The piano on its MIDI ports: what comes in plays the keys, what the piano plays goes
// out. The MIDI system is the test's own; the rest of the piano is the real one.
#include <cmath>
#include <string>
#include <utility>

#include "app/midi/MidiLink.h"
#include "core/keyboard/KeyDesign.h"
#include "unit/tones/TonesFixture.h"

namespace {

MidiMessage on(int note, int velocity = 127, int channel = 0) {
    return MidiMessage(std::uint8_t(0x90 | channel), std::uint8_t(note), std::uint8_t(velocity));
}
MidiMessage off(int note) {
    return MidiMessage(0x80, std::uint8_t(note), 64);
}

using MidiTest = TonesTest;

std::vector<std::pair<int, Argb>> colors(const FakeProgramView& view) {
    std::vector<std::pair<int, Argb>> out;
    for (const auto& c : view.colorLog) out.emplace_back(c.keyId, c.color);
    return out;
}

}  // namespace

// The same strike by the mouse and by MIDI (velocity 127) leaves the same trace: the same
// player calls at full level, the same colours, the same recorded tones.
TEST(MidiIn, NoteOnStrikesItsKeyExactlyAsAMousePressDoes) {
    for (int key : {0, 21, 47}) {
        SCOPED_TRACE(key);
        PianoHarness byMouse, byMidi;
        for (PianoHarness* h : {&byMouse, &byMidi}) {
            h->start();
            h->piano.recorder().setRecording(true);
            h->program.colorLog.clear();
            h->player->calls.clear();
        }
        byMouse.piano.keys().mouseDown(key);
        byMidi.midi->playIn(on(48 + key));
        byMouse.clock.runFor(300);
        byMidi.clock.runFor(300);
        byMouse.piano.keys().mouseDown(key == 0 ? 1 : 0);
        byMidi.midi->playIn(on(key == 0 ? 49 : 48));
        byMouse.clock.runFor(1000);
        byMidi.clock.runFor(1000);

        EXPECT_EQ(byMidi.player->calls, byMouse.player->calls);
        EXPECT_EQ(byMidi.player->playGains, byMouse.player->playGains);
        EXPECT_EQ(colors(byMidi.program), colors(byMouse.program));
        EXPECT_EQ(byMidi.piano.recorder().tones(), byMouse.piano.recorder().tones());
        ASSERT_EQ(byMidi.piano.recorder().tones().size(), 2u);
        EXPECT_EQ(byMidi.piano.recorder().tones()[0].keyId(), key + 14);
        EXPECT_EQ(byMidi.player->soundedKeys().front(), key);
    }
}

// Only notes 48..95 play, on any channel; nothing else that arrives makes a sound, lights
// a key or stops the note that sounds.
TEST_F(MidiTest, OnlyNoteOnsOfTheKeysRangePlay) {
    const struct {
        const char* what;
        MidiMessage message;
        int key;  // -1: nothing happens
    } cases[] = {
        {"lowest key", on(48), 0},
        {"highest key", on(95), 47},
        {"channel 10", on(60, 90, 9), 12},
        {"below the keys", on(47), -1},
        {"above the keys", on(96), -1},
        {"note-off of a silent key", off(60), -1},
        {"sustain pedal", MidiMessage(0xB0, 64, 127), -1},
        {"all notes off", MidiMessage(0xB0, 123, 0), -1},
        {"program change", MidiMessage(0xC0, 5), -1},
        {"pitch bend", MidiMessage(0xE0, 0, 96), -1},
        {"key pressure", MidiMessage(0xA0, 60, 100), -1},
        {"channel pressure", MidiMessage(0xD0, 50), -1},
        {"timing clock", MidiMessage(0xF8), -1},
        {"active sensing", MidiMessage(0xFE), -1},
        {"system reset", MidiMessage(0xFF), -1},
        {"song position", MidiMessage(0xF2, 1, 2), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keys().mouseDown(30);  // a note sounding, which nothing here may stop
        clock.runFor(10);
        player->calls.clear();
        program.colorLog.clear();
        midi->sent.clear();

        midi->playIn(c.message);
        clock.runFor(10);
        if (c.key < 0) {
            EXPECT_TRUE(player->calls.empty());
            EXPECT_TRUE(program.colorLog.empty());
            EXPECT_TRUE(midi->sent.empty());
        } else {
            EXPECT_EQ(player->soundedKeys(), std::vector<int>{c.key});
            EXPECT_EQ(program.keyColors[std::size_t(c.key)], Colors::Sounding);
            // The piano's own note was cut, so it goes off; the MIDI note is not echoed.
            EXPECT_EQ(midi->sent, std::vector<MidiMessage>{MidiMessage(0x80, 78, 0)});
        }
        clock.runFor(1000);
    }
}

TEST_F(MidiTest, VelocityScalesTheNoteOnASmoothCurveUpToFullLevel) {
    for (int v : {127, 100, 64, 1}) {
        midi->playIn(on(60, v));
        clock.processEvents();
    }
    ASSERT_EQ(player->playGains.size(), 4u);
    EXPECT_EQ(player->playGains[0], 1.0f);
    EXPECT_NEAR(player->playGains[1], 0.62f, 0.01f);
    EXPECT_NEAR(player->playGains[2], 0.254f, 0.001f);  // about -12 dB
    EXPECT_LT(player->playGains[3], 0.001f);
    // Never a step backwards or a jump: each velocity is louder than the one below, and
    // no neighbour differs by more than 1.6 % of full level.
    for (int v = 2; v <= 127; ++v) {
        EXPECT_GT(MidiLink::velocityGain(v), MidiLink::velocityGain(v - 1)) << v;
        EXPECT_LT(MidiLink::velocityGain(v) - MidiLink::velocityGain(v - 1), 0.016f) << v;
    }
    // A strike by the piano itself after a soft MIDI note is at full level again.
    keys().mouseDown(3);
    clock.processEvents();
    EXPECT_EQ(player->playGains.back(), 1.0f);
}

// A note-off (or a note-on of velocity 0) ends the MIDI note that sounds, with the usual
// stop; it leaves alone a note that another strike has taken over.
TEST_F(MidiTest, NoteOffEndsTheSoundingMidiNoteEarly) {
    const struct {
        const char* what;
        std::vector<std::function<void()>> steps;
        bool sounding;  // after the steps
        int redKey;     // -1: none
    } cases[] = {
        {"note-off",
         {[this] { midi->playIn(on(60)); }, [this] { midi->playIn(off(60)); }},
         false,
         -1},
        {"velocity 0",
         {[this] { midi->playIn(on(60)); }, [this] { midi->playIn(on(60, 0)); }},
         false,
         -1},
        {"note-off right behind its note-on",
         {[this] {
             midi->playIn(on(60));
             midi->playIn(off(60));
         }},
         false,
         -1},
        {"another key's note-off",
         {[this] { midi->playIn(on(60)); }, [this] { midi->playIn(off(62)); }},
         true,
         12},
        {"legato: the earlier note's off",
         {[this] { midi->playIn(on(60)); }, [this] { midi->playIn(on(62)); },
          [this] { midi->playIn(off(60)); }},
         true,
         14},
        {"the mouse struck the same key since",
         {[this] { midi->playIn(on(60)); }, [this] { keys().mouseDown(12); },
          [this] { midi->playIn(off(60)); }},
         true,
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player->calls.clear();
        for (const auto& step : c.steps) {
            step();
            clock.runFor(50);
        }
        EXPECT_EQ(player->playing, c.sounding);
        for (int k = 0; k < KeyDesign::KeyCount; ++k)
            EXPECT_EQ(program.keyColors[std::size_t(k)] == Colors::Sounding, k == c.redKey) << k;
        // An ended note's tone timer is off: nothing stops it again later.
        const auto stops = std::count(player->calls.begin(), player->calls.end(), "stop");
        clock.runFor(1000);
        EXPECT_EQ(std::count(player->calls.begin(), player->calls.end(), "stop"),
                  stops + (c.sounding ? 1 : 0));
    }
}

// Whatever the piano plays by its own means goes out on channel 1 at velocity 100, and
// each note's note-off follows when it stops sounding: cut by the next note, ended by its
// timer, or silenced when the piano shuts down.
TEST_F(MidiTest, NotesThePianoPlaysGoOutAsNoteOnsAndOffs) {
    const auto noteOn = [](int n) { return MidiMessage(0x90, std::uint8_t(n), 100); };
    const auto noteOff = [](int n) { return MidiMessage(0x80, std::uint8_t(n), 0); };

    keys().mouseDown(12);
    clock.runFor(1000);  // ends by its timer
    keys().letterReleased(QLatin1Char('a'));
    keys().letterReleased(QLatin1Char('d'));  // cuts "a" at once
    clock.runFor(1000);
    EXPECT_EQ(midi->sent, (std::vector<MidiMessage>{noteOn(60), noteOff(60), noteOn(60),
                                                    noteOff(60), noteOn(64), noteOff(64)}));

    midi->sent.clear();
    setTones({{14, 16}, {0, 4}, {40, 8}});  // a key, a rest, a key
    playToEnd();
    EXPECT_EQ(midi->sent,
              (std::vector<MidiMessage>{noteOn(48), noteOff(48), noteOn(74), noteOff(74)}));

    // What came in by MIDI is not echoed, nor its end; the piano's own note that cuts it is
    // sent.
    midi->sent.clear();
    midi->playIn(on(70));
    clock.runFor(100);
    keys().mouseDown(14);
    clock.runFor(100);
    midi->playIn(on(71));
    clock.runFor(100);
    EXPECT_EQ(midi->sent, (std::vector<MidiMessage>{noteOn(62), noteOff(62)}));

    midi->sent.clear();
    keys().mouseDown(5);
    clock.runFor(100);
    shutDown();
    EXPECT_EQ(midi->sent, (std::vector<MidiMessage>{noteOn(53), noteOff(53)}));
    EXPECT_FALSE(midi->isOpen());
}

TEST(MidiWithoutSystem, ThePianoPlaysAsBeforeAndSendsNothing) {
    PianoHarness h;
    h.midi->available = false;
    h.start();
    EXPECT_FALSE(h.piano.midi().isOpen());
    h.piano.keys().mouseDown(7);
    EXPECT_EQ(h.sounded(), std::vector<int>{7});
    h.clock.runFor(1000);
    EXPECT_TRUE(h.midi->sent.empty());
    h.shutDown();
}
