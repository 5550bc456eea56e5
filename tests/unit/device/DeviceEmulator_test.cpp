/*
 * Tests the line decoder from the device emulator and the emulator program run end to end.
 * LineDecoder::decode sorts one line into start, end, tones or a raw command, and describe()
 * renders it as text. feed() splits a byte stream at a four-byte line end and keeps any unfinished
 * tail in pending(). The last test starts the emulator binary with its ports folder in a temporary
 * folder and waits for its ready line. It then talks to the emulator through SerialPortManager and
 * checks what the emulator answers and prints.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "support/QtPrint.h"
#include "support/TempDir.h"

#include "device-emulator/LineDecoder.h"
#include "device/SerialPortManager.h"

// Any line that fits no known shape falls back to a quoted command with its bytes escaped.
// Examples are a lone "e" without its second byte, a tone line whose count exceeds what it holds,
// and a line of six tones.
TEST(LineDecoder, NamesEveryKindOfLine) {
    const struct {
        QByteArray line;
        const char* text;
    } cases[] = {
        {QByteArray("e\0", 2), "start"},
        {QByteArray("g\0", 2), "end"},
        {QByteArray::fromHex("66031a101c101e1000"), "tones 3: 26/16 28/16 30/16"},
        {QByteArray::fromHex("66010c0c00"), "tones 1: 12/12"},
        {QByteArray("AT"), "command \"AT\""},
        {QByteArray(), "command \"\""},
        {QByteArray("e"), "command \"e\""},
        {QByteArray::fromHex("66021a1000"), "command \"f\\x02\\x1A\\x10\\x00\""},  // count says 2, holds 1
        {QByteArray::fromHex("66061a101a101a101a101a101a1000"), "command \"f\\x06\\x1A\\x10\\x1A\\x10\\x1A\\x10\\x1A\\x10\\x1A\\x10\\x1A\\x10\\x00\""},
        {QByteArray("say \"hi\" \\ \xff"), "command \"say \\\"hi\\\" \\\\ \\xFF\""},
    };
    // Streaming the expected text into the failure message shows which case failed.
    for (const auto& c : cases) EXPECT_EQ(LineDecoder::decode(c.line).describe(), c.text) << c.text;
}

TEST(LineDecoder, SplitsTheStreamAtTheFourByteLineEnd) {
    LineDecoder d;
    // The line end is CR LF LF CR.
    const QByteArray end("\r\n\n\r");
    // The trailing "A" has no line end yet, so it is buffered and yields no event.
    auto events = d.feed(QByteArray("e\0", 2) + end + "A");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, LineDecoder::Event::Kind::Start);
    EXPECT_TRUE(d.feed("T\r\n").empty());  // a CR LF alone ends nothing
    // Finishing the line end in a later feed joins the "A" and "T" held across calls.
    events = d.feed("\n\r");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].describe(), "command \"AT\"");
    EXPECT_TRUE(d.pending().isEmpty());
}

// The emulator as a person would run it, talked to through the port manager.
TEST(DeviceEmulator, RegistersItselfPrintsWhatArrivesAndAnswersCommands) {
    // The test program lives in <build>/tests.
    const QString program =
        QCoreApplication::applicationDirPath() + "/../tools/device-emulator/device-emulator";
    // Fails at once, showing the path, when the emulator binary is not where the test program
    // expects it.
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    TempDir tmp;
    QProcess emulator;
    // The reply is passed as escaped text and comes back as the five bytes "OK\r\n\0", so the
    // emulator turns \r, \n and \x00 into bytes.
    emulator.start(program, {"--com", "12", "--ports-dir", tmp.file("ports"), "--answer", "OK\\r\\n\\x00"});
    ASSERT_TRUE(emulator.waitForReadyRead(5000));
    const QString ready = QString::fromLocal8Bit(emulator.readLine()).trimmed();
    EXPECT_TRUE(ready.startsWith("ready COM12 /dev/pts/")) << ready.toStdString();

    {
        // The sys folder is empty, so only the emulator's link in the ports folder is listed. The
        // braces close the manager before the emulator's output is read.
        SerialPortManager ports(PortRegistry({tmp.file("sys"), "/dev", tmp.file("ports")}));
        const QList<PortInfo> list = ports.listPorts();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].name, "COM12");
        ASSERT_TRUE(ports.openPort(12));
        ports.setUpLine(115200, 30, 200);
        ports.sendText(QByteArray("AT\r\n"));
        // The emulator answers a command with the configured reply.
        EXPECT_EQ(ports.readText(), QByteArray("OK\r\n\0", 5));
        ports.sendText(QByteArray("e\0\r\n", 4));
        ports.sendText(QByteArray::fromHex("66011a10000d0a"));
    }

    // Polls up to 50 times, 100 ms each, until three lines have been printed.
    QString out;
    for (int i = 0; i < 50 && out.count('\n') < 3; ++i) {
        emulator.waitForReadyRead(100);
        out += QString::fromLocal8Bit(emulator.readAll());
    }
    // sendText appends LF CR, so each text ending in CR LF arrives with the four-byte line end and
    // forms exactly one line.
    EXPECT_EQ(out, "command \"AT\"\nstart\ntones 1: 26/16\n");
    emulator.terminate();
    ASSERT_TRUE(emulator.waitForFinished(5000));
    EXPECT_EQ(emulator.exitCode(), 0);
    // After SIGTERM the emulator exits with 0 and its COM12 link is gone.
    EXPECT_FALSE(QFileInfo(tmp.file("ports/COM12")).isSymLink());  // removed on the way out
}
