#pragma once

#include <QString>
#include <memory>

class NoteMixer;

// The default output buffer in frames. Measured through a sound server, 256 frames give a
// median of about 6 ms from a key to its first sample and play without dropouts on a
// desktop; 128 frames save 2 ms but drop out on a loaded or virtual machine.
inline constexpr int kDefaultAudioBufferFrames = 256;
// Environment variable that overrides the buffer size: a power of two from 32 to 8192.
inline constexpr const char* kAudioBufferVariable = "PIANO_AUDIO_BUFFER";

// The buffer size to open the device with: PIANO_AUDIO_BUFFER when it is set to a power
// of two from 32 to 8192, otherwise the default (a value that is set but unusable is
// reported in one line).
int audioBufferFrames();

// One open SDL audio output device (44.1 kHz, 16-bit stereo) whose callback is the
// mixer's render. It stays open and running until destroyed: silence costs nothing and a
// note never waits for a device to start.
class SdlAudioOutput {
public:
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default output device with bufferFrames frames per callback. Null, with
    // the reason in error, when there is no audio system or device.
    static std::unique_ptr<SdlAudioOutput> open(NoteMixer& mixer, int bufferFrames, QString& error);

    // Runs fn while the callback is guaranteed not to run (to swap the mixer's media).
    template <typename Fn>
    void whileLocked(Fn&& fn) {
        lock();
        fn();
        unlock();
    }

    int bufferFrames() const { return m_bufferFrames; }
    QString driverName() const { return m_driver; }

private:
    SdlAudioOutput() = default;
    void lock();
    void unlock();

    unsigned m_device = 0;
    int m_bufferFrames = 0;
    QString m_driver;
};
