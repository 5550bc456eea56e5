#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/MediaPlayer.h"

// A media player that only records what it was asked to do, as lines like
// "setFileName /x/48_Notes.mp3", "setCurrentTime 1000000", "play", "stop", "clear".
class FakeMediaPlayer : public MediaPlayer {
public:
    void setFileName(const QString& path) override {
        m_file = path;
        calls.push_back("setFileName " + path.toStdString());
    }
    QString fileName() const override { return m_file; }
    bool hasMedia() const override { return !m_file.isEmpty(); }
    void setCurrentTime(MediaTime p) override {
        if (!hasMedia()) return;
        position = p;
        calls.push_back("setCurrentTime " + std::to_string(p));
    }
    void play() override {
        if (!hasMedia()) return;
        playing = true;
        calls.push_back("play");
        playGains.push_back(noteGain);
    }
    void setNoteGain(float gain) override { noteGain = gain; }
    void stop() override {
        if (!hasMedia()) return;
        playing = false;
        calls.push_back("stop");
    }
    void clear() override {
        m_file.clear();
        playing = false;
        calls.push_back("clear");
    }

    // The audio clock stands still unless a test gives it a source (the virtual clock,
    // say); scheduled notes are kept, not played.
    std::int64_t audioClock() const override { return audioClockSource ? audioClockSource() : 0; }
    std::int64_t scheduleLead() const override { return lead; }
    bool scheduleNote(std::int64_t startFrame, MediaTime position, std::int64_t lengthFrames) override {
        if (!hasMedia()) return false;
        scheduled.push_back({startFrame, position, lengthFrames});
        return true;
    }
    bool cancelScheduled(std::int64_t fromFrame) override {
        const std::int64_t now = audioClock();
        std::erase_if(scheduled, [&](const ScheduledNote& n) { return n.start >= fromFrame && n.start > now; });
        calls.push_back("cancelScheduled " + std::to_string(fromFrame));
        return true;
    }

    struct ScheduledNote {
        std::int64_t start;
        MediaTime position;
        std::int64_t length;
        int keyId() const { return int((position - 1'000'000) / 10'000'000); }
    };
    // Scheduled notes that were not cancelled, in the order they were scheduled.
    std::vector<ScheduledNote> scheduled;
    std::function<std::int64_t()> audioClockSource;
    std::int64_t lead = 0;

    // Key ids whose notes the player was sent to, in order.
    std::vector<int> soundedKeys() const {
        std::vector<int> keys;
        for (const std::string& call : calls)
            if (call.rfind("setCurrentTime ", 0) == 0)
                keys.push_back(int((std::stoll(call.substr(15)) - 1'000'000) / 10'000'000));
        return keys;
    }

    std::vector<std::string> calls;
    bool playing = false;
    MediaTime position = 0;
    float noteGain = 1.0f;
    // The note gain each play started with, in order (kept apart from calls).
    std::vector<float> playGains;

private:
    QString m_file;
};
