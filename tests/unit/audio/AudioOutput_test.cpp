// The player's sound output where there is no sound server, or none is wanted, and the
// setting of how far ahead of the listener a struck note is placed. (Playing through a real
// server is tested end to end and measured by the key_to_sound benchmark.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "MessageLog.h"
#include "Recording.h"
#include "audio/AudioSettings.h"
#include "audio/NotePlayer.h"

using namespace recording;

namespace {

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Everything written to the process's standard error while it lives (libraries below
// Qt write there directly).
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_saved = dup(2);
        m_file = std::tmpfile();
        dup2(fileno(m_file), 2);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        std::fclose(m_file);
    }
    std::string text() {
        std::fflush(stderr);
        std::string t;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;) t += char(c);
        return t;
    }

private:
    int m_saved;
    std::FILE* m_file;
};

// The test programs keep off the speakers by asking for no output; these tests ask for
// one, from a server that is not there.
class NoServer {
public:
    explicit NoServer(const char* server) : m_server("PULSE_SERVER", server) {}

private:
    ScopedEnv m_output{kAudioOutputVariable, nullptr};
    ScopedEnv m_server;
};

TEST(AudioOutput, NoServerLogsOneLineAndEverythingElseWorks) {
    TempDir dir;
    const QByteArray notASocket = ("unix:" + dir.write(QStringLiteral("native"), "not a socket")).toLocal8Bit();
    const struct {
        const char* name;
        const char* server;
    } cases[] = {
        {"no socket", "unix:/nonexistent/pulse/native"},
        {"a file where the socket should be", notASocket.constData()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoServer none(c.server);
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toLocal8Bit().constData());
        MessageLog log;
        StderrCapture err;
        NotePlayer player;
        EXPECT_FALSE(player.hasOutput());
        EXPECT_EQ(player.bufferFrames(), 0);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("audio: no sound server")))
            << log.lines().front().toStdString();
        EXPECT_EQ(err.text(), "");
        player.setFileName(writeTo(dir));
        EXPECT_TRUE(player.hasMedia());
        player.setCurrentTime(1000000);
        player.play();
        EXPECT_TRUE(player.mixer().playing());
        EXPECT_TRUE(player.scheduleNote(player.audioClock() + player.scheduleLead(), 1000000, 4410));
        player.stop();
        EXPECT_FALSE(player.mixer().playing());
        EXPECT_EQ(log.lines().size(), 1);
    }
}

TEST(AudioOutput, NoneWantedOpensNothingAndSaysNothing) {
    NoServer none("unix:/nonexistent/pulse/native");
    ScopedEnv off(kAudioOutputVariable, "none");
    MessageLog log;
    NotePlayer player;
    EXPECT_FALSE(player.hasOutput());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(AudioOutput, BufferSizeComesFromTheEnvironmentWhenUsable) {
    const struct {
        const char* value;
        int frames;
        bool warns;
    } cases[] = {
        {nullptr, 256, false}, {"", 256, false},     {"128", 128, false}, {"1024", 1024, false},
        {"32", 32, false},     {"8192", 8192, false}, {"16", 256, true},  {"16384", 256, true},
        {"300", 256, true},    {"0", 256, true},      {"-256", 256, true}, {"fast", 256, true},
    };
    for (const auto& c : cases) {
        ScopedEnv env(kAudioBufferVariable, c.value);
        MessageLog log;
        EXPECT_EQ(audioBufferFrames(), c.frames) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(log.lines().size(), c.warns ? 1 : 0) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
