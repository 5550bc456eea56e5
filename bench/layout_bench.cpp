// What a resize costs and how long the piano takes to appear.
//   arrange_us  median cost of one Arrange_Layout (48 keys, 4 labels and every container)
//               on the real window, alternating between two window sizes
//   startup_ms  median time from starting the piano process to its window first painted
// Usage: layout_bench [path to the piano executable]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/MainWindow.h"
#include "ui/PianoSession.h"

namespace {

// Sorts a copy, since the vector is taken by value; an even count averages the two middle values,
// e.g. {1, 3, 5, 7} gives (3 + 5) / 2 = 4. It needs at least one value.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times window.arrange on a shown window of a started PianoSession and returns the median in
// microseconds, after printing the spread.
double ArrangeMicros() {
    PianoSession session;
    session.start();
    MainWindow& window = session.window();
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();

    // Four sizes in turn, landscape and portrait, so no call is handed the size of the one before
    // it.
    const int sizes[][2] = {{1280, 800}, {1200, 760}, {800, 1280}, {760, 1200}};
    std::vector<double> samples;
    QElapsedTimer clock;
    for (int i = 0; i < 4000; ++i) {
        const auto& s = sizes[i % 4];
        clock.start();
        window.arrange(s[0], s[1]);
        samples.push_back(double(clock.nsecsElapsed()) / 1000.0);
        if (i % 64 == 0) QCoreApplication::processEvents();  // let pending paints go
    }
    session.shutDown();
    std::printf("arrange: %zu calls, median %.1f us, min %.1f us, max %.1f us\n", samples.size(),
                Median(samples), *std::min_element(samples.begin(), samples.end()),
                *std::max_element(samples.begin(), samples.end()));
    return Median(samples);
}

// Starts the piano nine times with a private home and PIANO_QUIT_WHEN_SHOWN set, each timed until
// its output contains "shown"; one run that never reports it makes the result -1.
double StartupMillis(const QString& piano) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PIANO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    // With neither a platform nor a display, the child falls back to Qt's offscreen platform so it
    // can still start.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> samples;
    for (int run = 0; run < 9; ++run) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(piano, {});
        bool shown = false;
        // A chunk without "shown" keeps the loop waiting; ten silent seconds or an exited process
        // ends it with shown still false.
        while (!shown && process.waitForReadyRead(10000))
            shown = process.readAllStandardOutput().contains("shown");
        // Read before waitForFinished, so the process's exit is not part of the startup time.
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        process.waitForFinished(10000);
        if (!shown) {
            std::fprintf(stderr, "startup: %s did not report its window shown\n", qPrintable(piano));
            return -1;
        }
        if (run > 0) samples.push_back(ms);  // the first run warms the file cache
    }
    std::printf("startup: %zu runs, median %.1f ms, min %.1f ms, max %.1f ms\n", samples.size(),
                Median(samples), *std::min_element(samples.begin(), samples.end()),
                *std::max_element(samples.begin(), samples.end()));
    return Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark's own QApplication gets the same offscreen fallback, since the arrange test
    // builds a real window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument the piano is looked for as ../piano beside this executable.
    const QString piano = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../piano"));
    const double arrange = ArrangeMicros();
    const double startup = StartupMillis(piano);
    std::printf("arrange_us=%.1f startup_ms=%.1f\n", arrange, startup);
    // Only a failed startup run makes the exit status nonzero.
    return startup < 0 ? 1 : 0;
}
