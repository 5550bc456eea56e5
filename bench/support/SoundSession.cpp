/*
 * Runs the programs a sound benchmark needs and records what the sound server plays. Child forks,
 * redirects and reaps programs; PrivatePulse runs pulseaudio under a Child, waits for its socket
 * and exports PULSE_SERVER so later children connect to it. SinkCapture pipes parec's output to a
 * reader thread that appends samples and stamps each read into a ChunkClock. PrivatePulse::start
 * builds the socket path from XDG_RUNTIME_DIR, so useHomeIn must come first for the socket to be
 * private. The samples and clock are read without locks, so only after stop has joined the reader;
 * framesSoFar is the one shared counter.
 */
#include "SoundSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

// mkdir failures, such as an existing folder, are ignored, and setenv overwrites any earlier
// values.
void useHomeIn(const std::string& folder) {
    const std::string home = folder + "/home", runtime = folder + "/runtime";
    mkdir(home.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are joined into one count, which the capture stamps and key times
    // share.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

namespace {

void sleepMs(int ms) { usleep(useconds_t(ms) * 1000); }

}  // namespace

bool Child::start(const std::vector<std::string>& argv, const std::string& logFile, int stdoutFd,
                  int keepFd) {
    std::vector<char*> args;
    // The pointers refer to argv's strings; fork gives the child its own copy of memory, so they
    // stay valid until exec.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Its own process group, so a terminal's Ctrl+C reaches the benchmark only, which
        // then stops its children in order.
        setpgid(0, 0);
        // Opened in append mode, so repeated starts logging to the same file, such as openbox
        // retries, keep earlier output.
        const int log = open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(stdoutFd >= 0 ? stdoutFd : log, 1);
        dup2(log, 2);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        // Leaves the child no inherited descriptors but keepFd, so a pipe's reader still sees end
        // of file once the intended writer exits.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd) close(fd);
        execvp(args[0], args.data());
        // Reached only when exec fails; the quick exit is what running() then notices.
        _exit(127);
    }
    m_pid = pid;
    return true;
}

bool Child::running() {
    if (m_pid <= 0) return false;
    int status = 0;
    // WNOHANG reaps an exited child without blocking; once reaped the pid is forgotten, so running
    // and stop become no-ops.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void Child::stop(int signal) {
    if (m_pid <= 0) return;
    kill(m_pid, signal);
    // Polls up to 300 times, 10 ms apart, before SIGKILL and a blocking wait.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        sleepMs(10);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool PrivatePulse::start(const std::string& folder) {
    m_folder = folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    const std::string socket = std::string(runtime) + "/pulse/native";
    if (!m_server.start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                         "--disallow-exit", "--realtime=no", "--high-priority=no",
                         "--log-level=debug", "--log-target=file:" + logPath(), "-L",
                         "module-native-protocol-unix auth-anonymous=1", "-L",
                         "module-null-sink sink_name=t rate=44100 channels=2"},
                        folder + "/pulse.out"))
        return false;
    // Polls for the socket file up to 1000 times, 10 ms apart, giving up at once if the server has
    // exited.
    for (int i = 0; i < 1000 && access(socket.c_str(), F_OK) != 0; ++i) {
        if (!m_server.running()) return false;
        sleepMs(10);
    }
    if (access(socket.c_str(), F_OK) != 0) return false;
    // Programs started after this inherit the variable and talk to the private server.
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    return true;
}

// A log that cannot be opened gives 0, since the first getline fails.
int PrivatePulse::underruns() const {
    std::ifstream log(logPath());
    int n = 0;
    // The server says so once each time a playback stream runs dry ("Implicit underrun of
    // '<name>'", or "Underrun on '<name>'" when the client asked to hear of it); the lines
    // that follow about rewinds are not counted again.
    for (std::string line; std::getline(log, line);)
        if (line.find("Implicit underrun of") != std::string::npos || line.find("Underrun on") != std::string::npos)
            ++n;
    return n;
}

bool SinkCapture::start(double expectedSeconds) {
    m_samples.clear();
    // Two samples per frame, so a capture of the expected length grows without reallocating.
    m_samples.reserve(std::size_t(expectedSeconds * onsets::kRate * 2));
    int fds[2];
    if (pipe(fds) != 0) return false;
    const bool started = m_parec.start({"parec", "-d", "t.monitor", "--raw", "--format=s16le",
                                        "--rate=44100", "--channels=2", "--latency-msec=5"},
                                       {}, fds[1]);
    // The parent drops its write end, so readLoop sees end of file when parec exits.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    m_reader = std::thread([this, fd = fds[0]] { readLoop(fd); });
    return true;
}

void SinkCapture::readLoop(int fd) {
    std::vector<char> buf(1 << 16);
    std::size_t carry = 0;  // bytes of a frame split across reads
    for (;;) {
        const ssize_t n = read(fd, buf.data() + carry, buf.size() - carry);
        // Taken as soon as read returns, so the stamp is the arrival of this chunk.
        const std::int64_t now = monotonicNs();
        if (n <= 0) break;
        const std::size_t have = carry + std::size_t(n);
        // Only whole 4-byte frames are stored and the rest moves to the front: carry 2 plus 4096
        // read gives 4096 stored and 2 carried.
        const std::size_t whole = have / 4 * 4;
        const std::size_t old = m_samples.size();
        m_samples.resize(old + whole / 2);
        std::memcpy(m_samples.data() + old, buf.data(), whole);
        carry = have - whole;
        std::memmove(buf.data(), buf.data() + whole, carry);
        // The chunk's endFrame is the total frame count so far, the exclusive end ChunkClock
        // expects.
        m_clock.add(std::int64_t(m_samples.size() / 2), now);
        // The release store follows the sample writes, pairing with framesSoFar's acquire load.
        m_frames.store(std::int64_t(m_samples.size() / 2), std::memory_order_release);
    }
    close(fd);
}

void SinkCapture::stop() {
    // parec's exit closes the pipe, which ends readLoop, so the join below returns.
    m_parec.stop(SIGINT);
    if (m_reader.joinable()) m_reader.join();
}
