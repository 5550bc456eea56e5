#include <gtest/gtest.h>

#include <numeric>

#include "support/PtyPort.h"
#include "support/QtPrint.h"

#include "device-emulator/LineDecoder.h"
#include "device/DeviceLine.h"
#include "device/SerialPortManager.h"
#include "device/ToneTransfer.h"

namespace {

const QByteArray kEnd = QByteArray::fromHex("0d0a0a0d");

// The device protocol over the port manager; the machine's one port, COM3, is a pty on
// whose other end the test reads what the device would get. Pauses are recorded, not
// slept.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.ok()); }

    void connect() {
        ASSERT_TRUE(ports.openPort(3));
        DeviceLine::setUp(ports);
    }
    // The transfer as the Send button runs it: over the line sender, pauses recorded.
    void send(const ToneList& tones) {
        auto sleep = [this](std::uint32_t ms) { sleeps.push_back(ms); };
        ToneTransfer([&](const QString& line) { return DeviceLine::send(ports, line, sleep); }, sleep)
            .sendTones(tones);
    }
    std::uint32_t slept() const { return std::accumulate(sleeps.begin(), sleeps.end(), 0u); }

    PtyPort machine{3};
    PtyPair& device = machine.device;
    SerialPortManager ports{machine.registry()};
    std::vector<std::uint32_t> sleeps;
};

// Recorded tones of these note indices, 16 counts each.
ToneList recorded(std::initializer_list<int> notes) {
    ToneList t;
    for (int n : notes) t.push_back({std::uint8_t(n + 14), 16});
    return t;
}

ToneList ofLength(int n) {
    ToneList t;
    for (int i = 0; i < n; ++i) t.push_back({std::uint8_t(14 + i), std::uint8_t(20 + i)});
    return t;
}

}  // namespace

TEST_F(TransferTest, ThreeTonesGoOutByteForByteWithTheirPauses) {
    connect();
    send(recorded({0, 2, 4}));
    const QByteArray start = QByteArray::fromHex("6500") + kEnd;
    const QByteArray end = QByteArray::fromHex("6700") + kEnd;
    EXPECT_EQ(device.readAll(),
              start + start + QByteArray::fromHex("66031a101c101e1000") + kEnd + end + end);
    // Each line's 20 ms, then the transfer's 200 ms.
    EXPECT_EQ(sleeps, (std::vector<std::uint32_t>{20, 200, 20, 200, 20, 200, 20, 200, 20, 200}));
    EXPECT_EQ(slept(), 1100u);
}

TEST_F(TransferTest, OneTone) {
    connect();
    send(recorded({0}));
    const QByteArray bytes = device.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("66011a1000") + kEnd)) << bytes.toHex().toStdString();
}

TEST_F(TransferTest, TonesGoInLinesOfAtMostFive) {
    const struct {
        int tones;
        std::vector<int> lines;  // tones per tone line
        std::uint32_t slept;
    } cases[] = {
        {1, {1}, 1100}, {5, {5}, 1300}, {7, {5, 2}, 1320}, {10, {5, 5}, 1520}, {11, {5, 5, 1}, 1540},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tones);
        sleeps.clear();
        const ToneList tones = ofLength(c.tones);
        send(tones);
        LineDecoder decoder;
        QStringList kinds;
        std::vector<int> lines;
        int next = 0;
        for (const auto& e : decoder.feed(device.readAll())) {
            kinds << e.describe().section(QLatin1Char(' '), 0, 0);
            if (e.kind != LineDecoder::Event::Kind::Tones) continue;
            lines.push_back(int(e.tones.size()));
            for (const auto& [key, duration] : e.tones) {  // in list order
                EXPECT_EQ(key, tones[std::size_t(next)].keyId() + 12);
                EXPECT_EQ(duration, tones[std::size_t(next)].duration());
                ++next;
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(next, c.tones);
        EXPECT_EQ(kinds.first(), "start");
        EXPECT_EQ(kinds.count("start"), 2);
        EXPECT_EQ(kinds.count("end"), 2);
        EXPECT_EQ(kinds.last(), "end");
        EXPECT_EQ(slept(), c.slept);
    }
}

TEST_F(TransferTest, LineEndBytesInsideALineAreReplaced) {
    connect();
    // KeyId 1 goes out as 0D and becomes 0C, like KeyId 0; durations 13 and 10 become 0C
    // and 09; 0xFF passes unchanged.
    send({{1, 13}, {0, 10}, {240, 255}});
    const QByteArray bytes = device.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("66030c0c0c09fcff00") + kEnd)) << bytes.toHex().toStdString();
}

TEST(BytesToText, MapsEachByteToOneCharacterButCrAndLf) {
    const std::uint8_t bytes[] = {0x00, 0x0A, 0x0D, 0x0C, 0x09, 0x41, 0x80, 0xFF};
    const QString text = ToneTransfer::bytesToText(bytes, 8);
    ASSERT_EQ(text.size(), 8);
    const char16_t want[] = {0x00, 0x09, 0x0C, 0x0C, 0x09, 0x41, 0x80, 0xFF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(text[i].unicode(), want[i]) << i;
    EXPECT_EQ(ToneTransfer::bytesToText(bytes, 0), "");
}

TEST_F(TransferTest, ARangeOfMoreThanFiveTonesStillMakesLinesTheDeviceCanTake) {
    connect();
    int sent = 0;
    ToneTransfer t([&](const QString& line) { return DeviceLine::send(ports, line, nullptr); }, nullptr);
    t.sendToneChunk(ofLength(8), 0, 7, sent);
    t.sendToneChunk(ofLength(8), 6, 20, sent);  // past the end of the list
    t.sendToneChunk(ofLength(8), 4, 3, sent);   // empty range
    EXPECT_EQ(sent, 10);
    LineDecoder decoder;
    QStringList lines;
    for (const auto& e : decoder.feed(device.readAll())) lines << e.describe();
    EXPECT_EQ(lines, (QStringList{"tones 5: 26/20 27/21 28/22 29/23 30/24", "tones 3: 31/25 32/26 33/27",
                                  "tones 2: 32/26 33/27"}));
}

TEST_F(TransferTest, WithoutAPortNothingGoesOutButEveryPauseHappens) {
    send(recorded({0, 2, 4}));
    EXPECT_EQ(slept(), 1100u);
    connect();
    EXPECT_EQ(device.readAll(), QByteArray());
}

TEST_F(TransferTest, ALineIsTheTextThenCrLfLfCr) {
    connect();
    auto sleep = [this](std::uint32_t ms) { sleeps.push_back(ms); };
    EXPECT_TRUE(DeviceLine::send(ports, QStringLiteral("AT"), sleep));
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{20});

    EXPECT_FALSE(DeviceLine::send(ports, QString(), sleep));
    EXPECT_EQ(device.readAll(), QByteArray());
    EXPECT_EQ(sleeps.size(), 1u);  // no pause for an empty line

    // A character the 8-bit code page lacks goes out as its replacement "?".
    EXPECT_TRUE(DeviceLine::send(ports, QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"), sleep));
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("e93f0d0a0a0d"));
}
