// The audio callback's body, pulled in-process buffer by buffer exactly as the device
// pulls it, on a small made-up recording whose every frame is recognisable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/NoteMixer.h"

namespace {

constexpr int kFade = NoteMixer::kDefaultFadeFrames;
constexpr int kBuffer = 64;

// Four 1000-frame regions: a steady loud note (left +20000, right -20000), a ramp whose
// every frame differs (left i, right -i), silence, and a note at nearly full scale.
constexpr std::int64_t kLoud = 0, kRamp = 1000, kSilent = 2000, kFull = 3000, kEnd = 4000;

struct Media {
    std::vector<std::int16_t> samples;
    Media() {
        for (std::int64_t f = 0; f < kEnd; ++f) {
            std::int16_t l = 0;
            if (f < kRamp) l = 20000;
            else if (f < kSilent) l = std::int16_t(f - kRamp);
            else if (f >= kFull) l = 32000;
            samples.push_back(l);
            samples.push_back(std::int16_t(-l));
        }
    }
    std::int16_t left(std::int64_t frame) const { return samples[std::size_t(frame * 2)]; }
};

class NoteMixerTest : public testing::Test {
protected:
    NoteMixerTest() { mixer.setMedia(media.samples.data(), kEnd); }

    // Pulls frames in buffers of kBuffer, as the callback would, and answers the left
    // channel (checking that the right one mirrors it; clipping is one apart, -32768).
    std::vector<int> pull(int frames) {
        std::vector<int> left;
        std::vector<std::int16_t> buf(kBuffer * 2);
        for (int done = 0; done < frames; done += kBuffer) {
            mixer.render(buf.data(), kBuffer);
            for (int i = 0; i < kBuffer && done + i < frames; ++i) {
                EXPECT_LE(std::abs(buf[std::size_t(2 * i + 1)] + buf[std::size_t(2 * i)]), 1);
                left.push_back(buf[std::size_t(2 * i)]);
            }
        }
        return left;
    }

    Media media;
    NoteMixer mixer;
};

TEST_F(NoteMixerTest, PlaysFromTheRequestedFrameOnTheNextBuffer) {
    EXPECT_EQ(pull(kBuffer), std::vector<int>(kBuffer, 0));
    EXPECT_FALSE(mixer.playing());
    mixer.requestPlay(kRamp + 17);
    EXPECT_TRUE(mixer.playing());
    const auto out = pull(500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(out[std::size_t(i)], media.left(kRamp + 17 + i)) << i;
    EXPECT_EQ(mixer.playhead(), kRamp + 17 + 512);
}

TEST_F(NoteMixerTest, OnlyTheLatestRequestBeforeABufferCounts) {
    mixer.requestPlay(kLoud);
    mixer.requestPlay(kRamp);
    const auto out = pull(kBuffer);
    // The first request never sounded, so nothing of it fades into the buffer.
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(out.back(), kBuffer - 1);
}

TEST_F(NoteMixerTest, PlaysToTheEndOfTheMediaThenFallsSilent) {
    mixer.requestPlay(kEnd - 100);
    const auto out = pull(256);
    EXPECT_EQ(out[99], 32000);
    EXPECT_EQ(out[100], 0);
    EXPECT_EQ(out.back(), 0);
    EXPECT_FALSE(mixer.playing());
    mixer.requestPlay(kEnd + 5);  // past the end: nothing to play
    EXPECT_EQ(pull(kBuffer), std::vector<int>(kBuffer, 0));
    EXPECT_FALSE(mixer.playing());
}

// A stop or a cut never drops the sounding note at once (a click 20 dB above the note):
// it fades to exact silence over the fade length, no step larger than the note's level
// divided by the fade length, while a new note starts at full level at once.
TEST_F(NoteMixerTest, StopsAndCutsFadeWithoutAStep) {
    const struct {
        const char* name;
        bool stop;
        std::int64_t next;  // where the cut goes
    } cases[] = {
        {"stop", true, 0},
        {"cut to silence", false, kSilent},
        {"cut to the ramp", false, kRamp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteMixer m;
        m.setMedia(media.samples.data(), kEnd);
        std::vector<std::int16_t> buf(2 * 512);
        m.requestPlay(kLoud);
        m.render(buf.data(), 100);
        c.stop ? m.requestStop() : m.requestPlay(c.next);
        m.render(buf.data(), 512);
        for (int i = 0; i < 512; ++i) {
            const int fresh = c.stop ? 0 : media.left(c.next + i);
            const int faded = buf[std::size_t(2 * i)] - fresh;  // what is left of the old note
            const int expected = i < kFade ? 20000 * (kFade - 1 - i) / kFade : 0;
            ASSERT_EQ(faded, expected) << "frame " << i;
            const int previous = i == 0 ? 20000 : buf[std::size_t(2 * i - 2)] - (c.stop ? 0 : media.left(c.next + i - 1));
            ASSERT_LE(std::abs(faded - previous), 20000 / kFade + 1) << "frame " << i;
        }
        EXPECT_EQ(m.playing(), !c.stop);
    }
}

TEST_F(NoteMixerTest, RapidCutsStayBoundedAndSettleOnTheLastNote) {
    // More cuts inside one fade than there are fading slots: the nearest to silence gives
    // way, and a loud sum is clipped, never wrapped round to the other sign.
    for (int i = 0; i < 8; ++i) {
        mixer.requestPlay(kFull + 10 * i);
        const auto out = pull(kBuffer / 2);
        for (int v : out) ASSERT_GE(v, 0);
    }
    mixer.requestPlay(kFull);
    const auto together = pull(kBuffer);
    EXPECT_EQ(together.front(), 32767);
    mixer.requestPlay(kRamp);
    const auto settled = pull(kFade + kBuffer);
    EXPECT_EQ(settled.back(), media.left(kRamp + kFade + kBuffer - 1));
}

TEST_F(NoteMixerTest, NewMediaDropsWhatWasPlaying) {
    mixer.schedule(3 * kBuffer, kLoud, 1000);
    mixer.requestPlay(kLoud);
    pull(kBuffer);
    mixer.setMedia(media.samples.data(), kEnd);
    EXPECT_FALSE(mixer.playing());
    // Neither what sounded nor what was scheduled on the old media.
    EXPECT_EQ(pull(4 * kBuffer), std::vector<int>(4 * kBuffer, 0));
    mixer.setMedia(nullptr, 0);
    mixer.requestPlay(0);
    EXPECT_EQ(pull(kBuffer), std::vector<int>(kBuffer, 0));
    EXPECT_FALSE(mixer.playing());
}

// --- Notes on the audio clock -------------------------------------------------------------

// What the listener hears of a note from the ramp, which names its own frames: the frame of
// the recording heard at each clock frame, or -1 where it is silent.
std::vector<int> rampFrames(const std::vector<int>& left) {
    std::vector<int> out;
    for (int v : left) out.push_back(v > 0 ? int(kRamp) + v : -1);
    return out;
}

// A scheduled note sounds from its frame of the clock, to the frame, however the frames are
// pulled: buffers that begin before, on or after its start, and buffers of any size.
TEST(NoteMixerClock, ScheduledNoteStartsOnItsFrameWhateverTheBuffers) {
    Media media;
    for (int buffer : {1, 7, 64, 100, 256, 4096}) {
        SCOPED_TRACE(testing::Message() << "buffer " << buffer);
        NoteMixer m;
        m.setMedia(media.samples.data(), kEnd);
        ASSERT_TRUE(m.schedule(333, kRamp + 1, 500));
        std::vector<std::int16_t> out(std::size_t(2 * 2000));
        for (int done = 0; done < 2000; done += buffer) m.render(out.data() + 2 * done, std::min(buffer, 2000 - done));
        EXPECT_EQ(m.renderedFrames(), 2000);
        for (int f = 0; f < 2000; ++f) {
            const int left = out[std::size_t(2 * f)];
            int expected = 0;
            if (f >= 333 && f < 833) expected = 1 + (f - 333);                     // whole
            else if (f >= 833 && f < 833 + kFade) expected = (1 + (f - 333)) * (kFade - 1 - (f - 833)) / kFade;  // fading
            ASSERT_EQ(left, expected) << "frame " << f;
        }
    }
}

TEST_F(NoteMixerTest, EachNoteCutsTheOneBeforeAtItsStart) {
    // A melody of three scheduled notes and a key struck in the middle of it: every note
    // starts at full level on its frame and the one before fades out from there.
    mixer.schedule(100, kRamp, 10000);
    mixer.schedule(400, kRamp + 300, 10000);
    mixer.schedule(900, kRamp + 100, 10000);
    pull(2 * kBuffer);  // up to frame 128
    mixer.requestPlay(kRamp + 600);  // struck at frame 128
    const auto out = pull(1100);
    auto heard = [&](int clock) { return out[std::size_t(clock - 128)]; };
    EXPECT_EQ(heard(128), 600 + 28 * (kFade - 1) / kFade);  // the struck note plus the first, fading
    EXPECT_EQ(heard(128 + kFade), 600 + kFade);             // the struck note alone
    EXPECT_EQ(heard(399), 600 + 271);
    EXPECT_EQ(heard(400), 300 + (600 + 272) * (kFade - 1) / kFade);  // the second cuts the struck one
    EXPECT_EQ(heard(899), 300 + 499);
    EXPECT_EQ(heard(900 + kFade), 100 + kFade);
    EXPECT_EQ(heard(1227), 100 + 327);
}

TEST_F(NoteMixerTest, CancelDropsWhatHasNotStartedAndStopFadesWhatSounds) {
    mixer.schedule(100, kLoud, 10000);
    mixer.schedule(500, kFull, 10000);
    mixer.schedule(900, kFull, 10000);
    pull(4 * kBuffer);  // the first sounds from 100; the clock stands at 256
    mixer.cancelScheduled();
    auto out = pull(6 * kBuffer);
    EXPECT_EQ(out.front(), 20000);  // the sounding one plays on
    EXPECT_EQ(out.back(), 20000);   // past 500: the second never came
    mixer.requestStop();
    out = pull(kFade + 2 * kBuffer);  // from 640, past 900
    EXPECT_EQ(out.front(), 20000 * (kFade - 1) / kFade);
    EXPECT_EQ(std::vector<int>(out.begin() + kFade, out.end()), std::vector<int>(out.size() - kFade, 0));
    // A stop leaves a note still to come alone.
    mixer.schedule(mixer.renderedFrames() + 10, kLoud, 100);
    mixer.requestStop();
    out = pull(kBuffer);
    EXPECT_EQ(out[10], 20000);
}

// A melody whose tempo changes keeps the notes before the change and drops the rest.
TEST_F(NoteMixerTest, CancelFromAFrameKeepsTheNotesBeforeIt) {
    mixer.schedule(100, kLoud, 10000);
    mixer.schedule(500, kFull, 10000);
    mixer.schedule(900, kRamp, 10000);
    mixer.cancelScheduled(600);
    const auto out = pull(1200);
    EXPECT_EQ(out[99], 0);
    EXPECT_EQ(out[100], 20000);
    EXPECT_EQ(out[500 + kFade], 32000);
    EXPECT_EQ(out[1100], 32000);  // the note at 900 was dropped: the one from 500 plays on
}

TEST_F(NoteMixerTest, LateNoteStartsAtOnceAndWhole) {
    pull(10 * kBuffer);
    mixer.schedule(100, kRamp + 1, 50);  // its frame went by long ago
    EXPECT_EQ(rampFrames(pull(kBuffer)).front(), kRamp + 1);
}

// The output keeps a queue ahead of the listener and writes a new note over it: a stretch
// rendered again from any frame not before the committed one is, up to the new request,
// the stretch rendered the first time, frame for frame.
TEST_F(NoteMixerTest, RenderingAgainChangesNothingBeforeTheNewRequest) {
    const struct {
        const char* name;
        void (*request)(NoteMixer&);
    } cases[] = {
        {"struck note", [](NoteMixer& m) { m.requestPlay(kRamp + 500); }},
        {"stop", [](NoteMixer& m) { m.requestStop(); }},
        {"cancel", [](NoteMixer& m) { m.cancelScheduled(); }},
        {"nothing", [](NoteMixer&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteMixer m;
        m.setMedia(media.samples.data(), kEnd);
        m.requestPlay(kRamp);
        m.schedule(1100, kLoud, 200);
        m.schedule(1500, kRamp + 700, 200);
        std::vector<std::int16_t> first(2 * 2000), again(2 * 2000);
        m.takeRequests(0);
        m.renderAhead(first.data(), 2000);
        c.request(m);
        const std::int64_t changed = m.takeRequests(1200);
        EXPECT_EQ(m.committed(), 1200);
        m.seek(600);  // before the committed frame: held there
        EXPECT_EQ(m.clock(), 1200);
        m.renderAhead(again.data() + 2 * 1200, 800);
        const std::int64_t expectedChange = std::string(c.name) == "nothing" ? NoteMixer::kNever
                                            : std::string(c.name) == "cancel" ? 1500 : 1200;
        EXPECT_EQ(changed, expectedChange);
        for (std::int64_t f = 1200; f < std::min<std::int64_t>(expectedChange, 2000); ++f) {
            ASSERT_EQ(again[std::size_t(2 * f)], first[std::size_t(2 * f)]) << "frame " << f;
        }
        if (expectedChange != NoteMixer::kNever) {
            const auto f = std::size_t(2 * (expectedChange + kFade));
            EXPECT_NE(again[f], first[f]);
        }
    }
}

// A struck note written wherever the server reads next lands a little off the frame it was
// taken up at; moved there afterwards, it and everything after sound as if it had been
// taken up there in the first place, and the melody around it keeps its frames.
TEST_F(NoteMixerTest, StrikeMovedToWhereItLandedLeavesTheMelodyInPlace) {
    for (int off : {37, -23}) {
        SCOPED_TRACE(testing::Message() << "landed " << off << " frames off");
        NoteMixer moved, direct;
        std::vector<std::int16_t> written(2 * 4000), again(2 * 4000), reference(2 * 4000);
        for (NoteMixer* m : {&moved, &direct}) {
            m->setMedia(media.samples.data(), kEnd);
            m->schedule(500, kLoud, 10000);
            m->schedule(1600, kRamp + 300, 400);
            m->takeRequests(0);
        }
        moved.renderAhead(written.data(), 1000);
        moved.requestPlay(kRamp + 500);
        moved.takeRequests(1000);
        moved.renderAhead(written.data() + 2 * 1000, 2000);
        moved.moveTaken(off);
        EXPECT_EQ(moved.clock(), 3000 + off);
        EXPECT_EQ(moved.committed(), 1000 + off);
        moved.seek(2000);
        moved.renderAhead(again.data() + 2 * 2000, 1000 + off);

        direct.renderAhead(reference.data(), 1000 + off);
        direct.requestPlay(kRamp + 500);
        direct.takeRequests(1000 + off);
        direct.renderAhead(reference.data() + 2 * (1000 + off), 2000);

        // What was written when the note was taken up is the note as it sounds where it
        // landed, up to the next scheduled note...
        for (int f = 1000; f < 1600 - std::max(off, 0); ++f)
            ASSERT_EQ(written[std::size_t(2 * f)], reference[std::size_t(2 * (f + off))]) << "frame " << f;
        // ...and everything rendered again is as if the note had been taken up there.
        for (int f = 2000; f < 3000 + off; ++f)
            ASSERT_EQ(again[std::size_t(2 * f)], reference[std::size_t(2 * f)]) << "frame " << f;
    }
}

TEST_F(NoteMixerTest, QuietFromIsWhereTheLastNoteDiesAway) {
    EXPECT_EQ(mixer.quietFrom(), 0);
    mixer.requestPlay(kLoud);
    mixer.schedule(5000, kLoud, 100);
    pull(kBuffer);
    EXPECT_EQ(mixer.quietFrom(), 5000 + 100 + kFade);  // the scheduled note's fade
    mixer.cancelScheduled();
    pull(kBuffer);
    EXPECT_EQ(mixer.quietFrom(), kEnd);  // the struck note plays to the end of the media
    mixer.requestStop();
    pull(kBuffer);
    EXPECT_EQ(mixer.quietFrom(), 2 * kBuffer + kFade);
}

TEST_F(NoteMixerTest, FullRingRefusesAndFullTableDropsScheduledNotes) {
    int accepted = 0;
    while (mixer.schedule(100000 + accepted, kLoud, 10)) ++accepted;
    EXPECT_EQ(accepted, NoteMixer::kCommandCapacity);
    EXPECT_FALSE(mixer.cancelScheduled());
    EXPECT_TRUE(mixer.hasRequests());
    pull(kBuffer);
    EXPECT_FALSE(mixer.hasRequests());
    while (accepted < NoteMixer::kMaxNotes + 10) ASSERT_TRUE(mixer.schedule(100000 + accepted++, kLoud, 10));
    pull(kBuffer);
    EXPECT_EQ(mixer.droppedNotes(), 10);
    // A struck key still sounds: the scheduled note furthest ahead makes room.
    mixer.requestPlay(kLoud);
    EXPECT_EQ(pull(kBuffer).front(), 20000);
    EXPECT_EQ(mixer.droppedNotes(), 11);
}

}  // namespace

// A note's gain scales every frame of it, its fade included; out-of-range gains are held
// to silence and full level.
TEST_F(NoteMixerTest, EachNoteKeepsTheGainItStartedWith) {
    const struct {
        float gain;
        int level;  // of the steady loud note, 20000 at full level
    } cases[] = {{1.0f, 20000}, {0.5f, 10000}, {0.25f, 5000}, {0.0f, 0}, {2.0f, 20000}, {-1.0f, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        NoteMixer m;
        m.setMedia(media.samples.data(), kEnd);
        std::vector<std::int16_t> buf(2 * 512);
        m.requestPlay(kLoud, c.gain);
        m.render(buf.data(), 100);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(buf[std::size_t(2 * i)], c.level) << i;
        // Cut by a note at full level: the soft one fades from its own level under it.
        m.requestPlay(kSilent);
        m.render(buf.data(), 512);
        for (int i = 0; i < 512; ++i) {
            const int expected = i < kFade ? c.level * (kFade - 1 - i) / kFade : 0;
            ASSERT_LE(std::abs(buf[std::size_t(2 * i)] - expected), 1) << "frame " << i;
        }
    }
}
