// Loads and saves a Music Tone file of a million tones and compares the rates with a plain
// read of the same bytes. Prints the best of several rounds; the last line is
//   load_MBps=<x> save_MBps=<y> read_MBps=<z>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/tones/ToneFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so wall-clock changes do not skew timings.
double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The same chunked read the loader does, without looking at the bytes.
std::size_t plainRead(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // An unopenable file counts as 0 bytes read.
    if (fd < 0) return 0;
    std::vector<char> buffer(std::size_t(256) * 1024);
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        total += std::size_t(n);
    }
    ::close(fd);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional arguments: the tone count, then the number of rounds.
    const int toneCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

    // A fixed seed makes every run write the same tone list.
    std::mt19937 random(1);
    ToneList tones;
    tones.reserve(std::size_t(toneCount));
    for (int i = 0; i < toneCount; ++i)
        tones.push_back({std::uint8_t(14 + random() % 48), std::uint8_t(1 + random() % 32)});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mtf"));
    const QByteArray nativePath = QFile::encodeName(path);

    // Each figure keeps the fastest round, and the 1e9 start is beaten by the first.
    double bestLoad = 1e9, bestSave = 1e9, bestRead = 1e9;
    double size = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        const SaveResult saved = ToneFile::save(path, tones, QStringLiteral("Bench"));
        bestSave = std::min(bestSave, seconds(t0));
        if (saved.status() != SaveResult::Status::Saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error()));
            return 1;
        }

        t0 = Clock::now();
        // The plain read's byte count is the file size used for every rate.
        size = double(plainRead(nativePath));
        bestRead = std::min(bestRead, seconds(t0));

        ToneList loaded;
        t0 = Clock::now();
        const LoadResult result = ToneFile::load(path, loaded);
        bestLoad = std::min(bestLoad, seconds(t0));
        // The loaded list must equal the saved one exactly, so a wrong loader cannot post a rate.
        if (result.status() != LoadResult::Status::Read || loaded != tones) {
            std::fprintf(stderr, "load gave a different list\n");
            return 1;
        }
    }

    // Rates are decimal megabytes per best time: 2e6 bytes loaded in 4 ms give 500 MBps.
    const double mb = size / 1e6;
    std::printf("tones=%d file_bytes=%.0f rounds=%d\n", toneCount, size, rounds);
    std::printf("load %.2f ms, save %.2f ms (write to a temporary file and rename), read %.2f ms\n",
                bestLoad * 1e3, bestSave * 1e3, bestRead * 1e3);
    std::printf("load is %.1fx the plain read time\n", bestLoad / bestRead);
    std::printf("load_MBps=%.0f save_MBps=%.0f read_MBps=%.0f\n", mb / bestLoad, mb / bestSave,
                mb / bestRead);
    return 0;
}
