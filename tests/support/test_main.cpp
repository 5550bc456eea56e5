// Shared main for every test program: GoogleTest plus a QApplication on the offscreen
// platform, so widget tests, timers and queued calls work without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// Sanitizer defaults built into every test program, so a plain ctest run (not only
// scripts/test) hides the one-time allocations of system libraries and stops on the first
// undefined behaviour. The runtimes look these functions up by name.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
           "leak:libdbus\nleak:libglib\nleak:libpulse\nleak:libasound\n"
           "leak:libX11\nleak:libxcb\n";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never sound through the machine's speakers; those that need a driver set one.
    if (!qEnvironmentVariableIsSet("PIANO_AUDIO_OUTPUT")) qputenv("PIANO_AUDIO_OUTPUT", "none");
    // Nor do they open ports on the machine's MIDI system, where a connected keyboard
    // could play into them.
    if (!qEnvironmentVariableIsSet("PIANO_MIDI_API")) qputenv("PIANO_MIDI_API", "none");
    // Keep Qt quiet about a missing runtime dir and keep tests out of the user's folders.
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
