// What a player hears: the real piano under Xvfb and openbox, playing into a private
// PulseAudio null sink. Letters are released through XTEST (the piano strikes on the
// release) 1.5 s apart; parec records the sink's monitor at 5 ms latency, every chunk
// stamped on arrival. Per strike it prints the time from the key release to the arrival
// of the note's first sample, and whether the note sounded exactly as the recording holds
// it (a dropout is a run of exact zeros inside it, or any frame that differs). Then, with
// the window open and nothing sounding, the program's CPU and wake-ups over 30 s, and one
// more strike after that idle time. The server's log, at debug level, gives the underruns.
// The last line:
//   median_ms= p90_ms= max_ms= dropout_notes= underruns= idle_cpu_pct= idle_wakeups_per_s=
//
//   key_to_sound [--strikes N] [--gap SECONDS] [--idle SECONDS] [--keep]
// --keep leaves the run's folder (logs, capture.raw, strikes.txt) in /tmp.
// PIANO_BIN chooses another program; PIANO_AUDIO_BUFFER and every other variable reach it.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/Mp3Decoder.h"
#include "support/Onsets.h"
#include "support/SoundSession.h"
#include "support/XSession.h"

namespace {

constexpr char kLetters[] = "asdfghj";
constexpr int kLetterKeys[] = {12, 14, 16, 17, 19, 21, 23};  // the keys the letters strike
constexpr std::int64_t kSlot = 44100;                       // one note per second of the recording
constexpr std::int64_t kStartOffset = 4410;                 // a note starts 0.1 s into its second
// The part of a note compared with the recording: the tone timer ends a strike after
// 880 ms, give or take the UI thread's timing.
constexpr std::int64_t kComparedFrames = 44100 * 8 / 10;

void sleepUntil(std::int64_t ns) {
    for (std::int64_t now = monotonicNs(); now < ns; now = monotonicNs())
        usleep(useconds_t(std::min<std::int64_t>((ns - now) / 1000, 100000)));
}

// CPU time and context switches of a process and its threads.
struct ProcSample {
    std::int64_t ns = 0;
    long long ticks = 0;  // utime + stime of the whole process
    std::map<int, std::pair<std::string, long long>> threads;  // tid -> name, switches
};

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

ProcSample sample(pid_t pid) {
    ProcSample s;
    s.ns = monotonicNs();
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::string f;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i == 14 || i == 15) s.ticks += std::atoll(f.c_str());
    }
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            const std::string base = tasks + "/" + e->d_name;
            std::istringstream status(readFile(base + "/status"));
            long long switches = 0;
            for (std::string line; std::getline(status, line);)
                if (line.find("ctxt_switches:") != std::string::npos)
                    switches += std::atoll(line.substr(line.find(':') + 1).c_str());
            std::string name = readFile(base + "/comm");
            if (!name.empty() && name.back() == '\n') name.pop_back();
            s.threads[std::atoi(e->d_name)] = {name, switches};
        }
        closedir(dir);
    }
    return s;
}

struct Idle {
    double cpuPct = 0;
    double wakeupsPerS = 0;
    std::string perThread;
};

Idle idleBetween(const ProcSample& a, const ProcSample& b) {
    Idle idle;
    const double seconds = double(b.ns - a.ns) / 1e9;
    idle.cpuPct = double(b.ticks - a.ticks) / double(sysconf(_SC_CLK_TCK)) / seconds * 100.0;
    long long total = 0;
    std::ostringstream per;
    for (const auto& [tid, t] : b.threads) {
        const auto before = a.threads.find(tid);
        const long long n = t.second - (before == a.threads.end() ? 0 : before->second.second);
        total += n;
        if (n > 0) per << " " << t.first << "=" << n;
    }
    idle.wakeupsPerS = double(total) / seconds;
    idle.perThread = per.str();
    return idle;
}

struct Strike {
    char letter = 0;
    int key = 0;
    std::int64_t releasedNs = 0;
    double latencyMs = -1;
    onsets::NoteCheck check;
    bool heard() const { return latencyMs >= 0; }
    bool dropout() const { return !heard() || !check.clean(); }
};

// Finds the strike's note in the capture and checks it against the recording.
void analyse(Strike& s, const SinkCapture& capture, onsets::Frames clean) {
    const onsets::Frames heard = capture.frames();
    const std::int64_t from = capture.clock().firstFrameAfter(s.releasedNs);
    const std::int64_t onset = onsets::firstSound(heard, from, from + kSlot);
    if (onset >= std::min(heard.count, from + kSlot)) return;
    s.latencyMs = double(capture.clock().arrivalOf(onset) - s.releasedNs) / 1e6;
    const std::int64_t start = s.key * kSlot + kStartOffset;
    const std::int64_t cleanOnset = onsets::firstSound(clean, start, start + kSlot);
    s.check = onsets::compareNote(heard, onset, clean, cleanOnset, kComparedFrames - (cleanOnset - start));
}

std::string describe(const Strike& s) {
    char line[200];
    if (!s.heard()) {
        std::snprintf(line, sizeof line, "'%c' key %2d: NOT HEARD", s.letter, s.key);
    } else if (s.check.clean()) {
        std::snprintf(line, sizeof line, "'%c' key %2d: %6.2f ms  clean", s.letter, s.key, s.latencyMs);
    } else {
        std::snprintf(line, sizeof line,
                      "'%c' key %2d: %6.2f ms  DROPOUT (zero run %lld frames, %lld frames differ, "
                      "%lld frames of the start lost)",
                      s.letter, s.key, s.latencyMs, (long long)s.check.longestZeroRun,
                      (long long)s.check.mismatched, (long long)s.check.skipped);
    }
    return line;
}

std::string piano() {
    if (const char* bin = std::getenv("PIANO_BIN")) return bin;
    return PIANO_PROGRAM;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int strikes = 50;
    double gap = 1.5, idleSeconds = 30;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--strikes" && i + 1 < argc) strikes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--gap" && i + 1 < argc) gap = std::max(1.1, std::atof(argv[++i]));
        else if (a == "--idle" && i + 1 < argc) idleSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--keep") keep = true;
        else {
            std::fprintf(stderr, "usage: key_to_sound [--strikes N] [--gap SECONDS] [--idle SECONDS] [--keep]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);

    // Everything in a folder of its own: home, runtime folder, logs.
    QTemporaryDir dir(QStringLiteral("/tmp/key_to_sound.XXXXXX"));
    dir.setAutoRemove(!keep);
    const std::string folder = dir.path().toStdString();
    useHomeIn(folder);
    unsetenv("QT_QPA_PLATFORM");
    // Whatever the calling shell asked of the program's sound, it plays to the private
    // server here.
    unsetenv("PIANO_AUDIO_OUTPUT");
    if (keep) std::printf("key_to_sound: keeping %s\n", folder.c_str());

    // The clean notes, decoded from the recording the program carries.
    QString error;
    const QString mp3 = QString::fromStdString(folder + "/48_Notes.mp3");
    QFile::copy(QStringLiteral(":/48_NOTES"), mp3);
    const auto recording = decodeMp3File(mp3, error);
    if (!recording) {
        std::fprintf(stderr, "key_to_sound: cannot decode the recording: %s\n", qPrintable(error));
        return 1;
    }
    const onsets::Frames clean{recording->samples.data(), recording->frames()};

    XSession x;
    if (!x.start(folder)) {
        std::fprintf(stderr, "key_to_sound: cannot start Xvfb and openbox (see %s)\n", folder.c_str());
        return 1;
    }
    PrivatePulse pulse;
    if (!pulse.start(folder)) {
        std::fprintf(stderr, "key_to_sound: cannot start pulseaudio (see %s)\n", folder.c_str());
        return 1;
    }
    SinkCapture capture;
    const double total = 10 + strikes * gap + idleSeconds + 10;
    if (!capture.start(total)) {
        std::fprintf(stderr, "key_to_sound: cannot start parec\n");
        return 1;
    }
    // An idle null sink stalls the first stream for a while: record well before a note.
    const std::int64_t captureStarted = monotonicNs();

    Child program;
    const std::int64_t launched = monotonicNs();
    if (!program.start({piano()}, folder + "/piano.log")) {
        std::fprintf(stderr, "key_to_sound: cannot start %s\n", piano().c_str());
        return 1;
    }
    const unsigned long window = x.windowOf(program.pid(), 30000);
    if (!window) {
        std::fprintf(stderr, "key_to_sound: the piano window did not appear (see %s/piano.log)\n", folder.c_str());
        return 1;
    }
    std::printf("key_to_sound: %s, window after %.0f ms, PIANO_AUDIO_BUFFER=%s\n", piano().c_str(),
                double(monotonicNs() - launched) / 1e6,
                std::getenv("PIANO_AUDIO_BUFFER") ? std::getenv("PIANO_AUDIO_BUFFER") : "(default)");
    sleepUntil(std::max(captureStarted + 2500000000LL, monotonicNs() + 1500000000LL));
    if (!x.focus(window, 5000)) {
        std::fprintf(stderr, "key_to_sound: the piano window does not take the keyboard\n");
        return 1;
    }

    auto strike = [&](int i) {
        Strike s;
        s.letter = kLetters[i % 7];
        s.key = kLetterKeys[i % 7];
        x.key(s.letter, true);
        usleep(30000);
        s.releasedNs = x.key(s.letter, false);
        return s;
    };

    std::vector<Strike> struck;
    std::int64_t next = monotonicNs();
    for (int i = 0; i < strikes; ++i) {
        sleepUntil(next);
        struck.push_back(strike(i));
        next += std::int64_t(gap * 1e9);
    }
    sleepUntil(next);
    const int underrunsPlaying = pulse.underruns();

    // Idle: the window open, nothing sounding, after the last note has ended and the
    // output had a moment to notice.
    sleepUntil(next + 1500000000LL);
    const ProcSample before = sample(program.pid());
    const ProcSample serverBefore = sample(pulse.pid());
    sleepUntil(before.ns + std::int64_t(idleSeconds * 1e9));
    const ProcSample after = sample(program.pid());
    const ProcSample serverAfter = sample(pulse.pid());
    const int underrunsIdle = pulse.underruns() - underrunsPlaying;
    Strike afterIdle = strike(5);
    sleepUntil(afterIdle.releasedNs + std::int64_t(gap * 1e9));

    program.stop();
    capture.stop();
    const int underrunsTotal = pulse.underruns();
    pulse.stop();

    if (capture.frames().count == 0) {
        std::fprintf(stderr, "key_to_sound: nothing was captured\n");
        return 1;
    }
    if (keep) {
        // What the sink played, as raw 16-bit stereo, and when each strike was released.
        std::ofstream raw(folder + "/capture.raw", std::ios::binary);
        raw.write(reinterpret_cast<const char*>(capture.frames().samples), capture.frames().count * 4);
        std::ofstream times(folder + "/strikes.txt");
        for (const Strike& s : struck)
            times << s.letter << ' ' << capture.clock().firstFrameAfter(s.releasedNs) << '\n';
    }
    std::vector<double> latencies;
    int dropouts = 0;
    for (std::size_t i = 0; i < struck.size(); ++i) {
        analyse(struck[i], capture, clean);
        std::printf("strike %2zu %s\n", i + 1, describe(struck[i]).c_str());
        if (struck[i].heard()) latencies.push_back(struck[i].latencyMs);
        if (struck[i].dropout()) ++dropouts;
    }
    analyse(afterIdle, capture, clean);
    const Idle idle = idleBetween(before, after);
    const Idle server = idleBetween(serverBefore, serverAfter);
    std::printf("idle %.0f s: piano %.3f %% CPU, %.1f wake-ups/s (%s); sound server %.2f %% CPU, %.1f wake-ups/s\n",
                idleSeconds, idle.cpuPct, idle.wakeupsPerS, idle.perThread.empty() ? " none" : idle.perThread.c_str() + 1,
                server.cpuPct, server.wakeupsPerS);
    std::printf("after idle: %s\n", describe(afterIdle).c_str());
    std::printf("underruns: %d while playing, %d idle, %d after idle; %zu of %d strikes heard\n",
                underrunsPlaying, underrunsIdle, underrunsTotal - underrunsPlaying - underrunsIdle,
                latencies.size(), strikes);
    std::printf("median_ms=%.2f p90_ms=%.2f max_ms=%.2f dropout_notes=%d underruns=%d idle_cpu_pct=%.3f "
                "idle_wakeups_per_s=%.1f\n",
                onsets::median(latencies), onsets::percentile(latencies, 90),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()),
                dropouts, underrunsTotal, idle.cpuPct, idle.wakeupsPerS);
    return 0;
}
