// The player through a real SDL audio device: the disk driver writes exactly what the
// callback produced to a file, faster than real time.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "MessageLog.h"
#include "Recording.h"
#include "audio/NotePlayer.h"
#include "audio/SdlAudioOutput.h"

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

TEST(SdlAudioOutput, StruckKeyReachesTheDeviceFrameExact) {
    TempDir dir;
    const QString capture = dir.file(QStringLiteral("out.raw"));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.toLocal8Bit().constData());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
    const int key = 33;
    {
        NotePlayer player;
        ASSERT_TRUE(player.hasOutput());
        ASSERT_EQ(player.bufferFrames(), kDefaultAudioBufferFrames);
        player.setFileName(writeTo(dir));
        ASSERT_TRUE(player.hasMedia());
        player.setCurrentTime(MediaTime(key) * 10000000 + 1000000);
        player.play();
        for (int i = 0; i < 5000 && player.mixer().playhead() < noteStart(key) + kNoteFrames; ++i)
            QThread::msleep(1);
        player.stop();
        QThread::msleep(20);
    }
    QFile f(capture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto* out = reinterpret_cast<const std::int16_t*>(bytes.constData());
    const std::int64_t outFrames = bytes.size() / 4;

    // The device played silence until the note; the note's first non-silent frame is the
    // recording's first non-silent frame at or after the start.
    const PcmAudio& audio = decoded();
    auto firstSound = [](const std::int16_t* s, std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i)
            if (s[2 * i] || s[2 * i + 1]) return i;
        return to;
    };
    const std::int64_t heard = firstSound(out, 0, outFrames);
    const std::int64_t lead = firstSound(audio.samples.data(), noteStart(key), audio.frames()) - noteStart(key);
    ASSERT_LT(heard, outFrames) << "nothing was played";
    ASSERT_LT(lead, 441);
    const std::int64_t began = heard - lead;
    // The note begins on a buffer boundary: the callback took the request up whole.
    EXPECT_EQ(began % kDefaultAudioBufferFrames, 0);
    ASSERT_LE(began + kNoteFrames, outFrames);
    EXPECT_TRUE(std::equal(out + began * 2, out + (began + kNoteFrames) * 2,
                           audio.samples.begin() + noteStart(key) * 2));
    // After the stop's fade the device plays silence again.
    const std::int64_t tail = std::min<std::int64_t>(outFrames, began + 44100 * 3);
    EXPECT_EQ(firstSound(out, tail - 4410, tail), tail) << "still sounding at the end";
}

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

TEST(SdlAudioOutput, NoDeviceLogsOneLineAndEverythingElseWorks) {
    const struct {
        const char* driver;
        const char* device;
    } cases[] = {
        {"no-such-driver", nullptr},  // no audio system at all
        {"alsa", "hw:99"},            // an audio system without the card
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv device("AUDIODEV", c.device);
        MessageLog log;
        StderrCapture err;
        TempDir dir;
        NotePlayer player;
        EXPECT_FALSE(player.hasOutput());
        EXPECT_EQ(player.bufferFrames(), 0);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("audio: no output device")))
            << log.lines().front().toStdString();
        EXPECT_EQ(err.text(), "");
        player.setFileName(writeTo(dir));
        EXPECT_TRUE(player.hasMedia());
        player.setCurrentTime(1000000);
        player.play();
        EXPECT_TRUE(player.mixer().playing());
        player.stop();
        EXPECT_FALSE(player.mixer().playing());
        EXPECT_EQ(log.lines().size(), 1);
    }
}

TEST(SdlAudioOutput, BufferSizeComesFromTheEnvironmentWhenUsable) {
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

TEST(SdlAudioOutput, OpensWithTheChosenBuffer) {
    // The test environment's dummy driver stands in for a sound card here.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ScopedEnv env(kAudioBufferVariable, "512");
    NotePlayer player;
    ASSERT_TRUE(player.hasOutput());
    EXPECT_EQ(player.bufferFrames(), 512);
}

}  // namespace
