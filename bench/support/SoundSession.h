#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Onsets.h"

// What a benchmark needs to hear the piano as a player does: child programs it owns, a
// private PulseAudio server with a null sink, and a capture of that sink's monitor whose
// every chunk is stamped with the moment it arrived.

// Makes folder/home and folder/runtime (0700) and points HOME, XDG_CONFIG_HOME and
// XDG_RUNTIME_DIR at them, so a benchmark's programs keep out of the user's own folders.
void useHomeIn(const std::string& folder);

// Monotonic clock in ns (the clock the capture's stamps use).
std::int64_t monotonicNs();

// A child program; stopped (SIGTERM, then SIGKILL) when destroyed.
class Child {
public:
    Child() = default;
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts argv[0] (looked up on PATH) with the current environment. Its standard
    // output goes to stdoutFd when given, else with standard error to logFile (or
    // /dev/null). keepFd stays open in the child (for Xvfb's -displayfd).
    bool start(const std::vector<std::string>& argv, const std::string& logFile = {},
               int stdoutFd = -1, int keepFd = -1);
    pid_t pid() const { return m_pid; }
    bool running();
    void stop(int signal = 15);

private:
    pid_t m_pid = -1;
};

// A private PulseAudio server with one null sink "t" at 44.1 kHz stereo, logging at debug
// level into its folder. Needs XDG_RUNTIME_DIR set to a private 0700 folder; points
// PULSE_SERVER at itself.
class PrivatePulse {
public:
    bool start(const std::string& folder);
    void stop() { m_server.stop(); }
    pid_t pid() const { return m_server.pid(); }
    std::string logPath() const { return m_folder + "/pulse.log"; }
    // Lines of the log that report an underrun of a playback stream.
    int underruns() const;

private:
    Child m_server;
    std::string m_folder;
};

// parec on the null sink's monitor with a 5 ms latency, read chunk by chunk with the
// arrival of each chunk stamped.
class SinkCapture {
public:
    ~SinkCapture() { stop(); }
    bool start(double expectedSeconds);
    void stop();
    // Valid after stop.
    onsets::Frames frames() const { return {m_samples.data(), std::int64_t(m_samples.size() / 2)}; }
    const onsets::ChunkClock& clock() const { return m_clock; }
    // Frames read so far (any thread).
    std::int64_t framesSoFar() const { return m_frames.load(std::memory_order_acquire); }

private:
    void readLoop(int fd);
    Child m_parec;
    std::thread m_reader;
    std::vector<std::int16_t> m_samples;
    onsets::ChunkClock m_clock;
    std::atomic<std::int64_t> m_frames{0};
};
