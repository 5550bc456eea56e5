// The hand-over from the MIDI system's thread to the UI thread, on the real Qt clock and
// a real second thread standing where RtMidi's input thread calls in.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <thread>
#include <vector>

#include "midi/MidiInbox.h"
#include "support/SpinUntil.h"
#include "ui/QtClock.h"


TEST(MidiInbox, ShortMessagesReachTheUiThreadInOrderAndTheRestIsDropped) {
    QtClock clock;
    const auto ui = std::this_thread::get_id();
    std::vector<MidiMessage> got;
    bool onUiThread = true;
    MidiInbox inbox(clock, [&](const MidiMessage& m) {
        onUiThread = onUiThread && std::this_thread::get_id() == ui;
        got.push_back(m);
    });

    std::vector<MidiMessage> sent;
    std::thread midiThread([&] {
        const std::vector<std::vector<unsigned char>> dropped = {
            {},                              // nothing
            {0x3C, 0x40},                    // no status byte
            {0x90, 0x80, 0x40},              // a data byte with its top bit set
            {0xF0, 0x7E, 0x7F, 0x09, 0xF7},  // system exclusive
        };
        for (int i = 0; i < 200; ++i) {
            const unsigned char note[3] = {0x90, static_cast<unsigned char>(i % 128), 100};
            inbox.deliver(note, 3);
            sent.emplace_back(0x90, note[1], 100);
            const auto& junk = dropped[std::size_t(i) % dropped.size()];
            inbox.deliver(junk.data(), junk.size());
        }
        const unsigned char clockTick = 0xF8, program[2] = {0xC0, 7};
        inbox.deliver(&clockTick, 1);
        inbox.deliver(program, 2);
        sent.emplace_back(0xF8);
        sent.emplace_back(0xC0, 7);
    });
    midiThread.join();
    ASSERT_TRUE(spinUntil(clock, [&] { return got.size() >= sent.size(); }));
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(onUiThread);
}

TEST(MidiInbox, NothingReachesTheReceiverAfterClose) {
    QtClock clock;
    int got = 0;
    {
        MidiInbox inbox(clock, [&](const MidiMessage&) { ++got; });
        const unsigned char note[3] = {0x90, 60, 100};
        inbox.deliver(note, 3);  // on its way when the ports close
        inbox.close();
        inbox.deliver(note, 3);
    }  // and the inbox itself is gone before the posts run
    bool later = false;
    clock.post([&] { later = true; });
    ASSERT_TRUE(spinUntil(clock, [&] { return later; }));
    EXPECT_EQ(got, 0);
}
