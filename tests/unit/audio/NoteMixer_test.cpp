// The audio callback's body, pulled in-process buffer by buffer exactly as the device
// pulls it, on a small made-up recording whose every frame is recognisable.
#include <gtest/gtest.h>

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
    mixer.requestPlay(kLoud);
    pull(kBuffer);
    mixer.setMedia(media.samples.data(), kEnd);
    EXPECT_FALSE(mixer.playing());
    EXPECT_EQ(pull(kBuffer), std::vector<int>(kBuffer, 0));
    mixer.setMedia(nullptr, 0);
    mixer.requestPlay(0);
    EXPECT_EQ(pull(kBuffer), std::vector<int>(kBuffer, 0));
    EXPECT_FALSE(mixer.playing());
}

}  // namespace
