#pragma once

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
