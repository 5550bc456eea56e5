/*
 * Tests SerialPortManager and SerialLine against a pty that PtyPort registers as COM5. connect()
 * opens the port and applies DeviceLine::setUp; tests of raw mode and read timing depend on that
 * second step. OtherProgram forks a child that holds or takes over a terminal, so refusals that
 * name another process can be checked. run() gathers a shell command's output for the stty checks.
 * Together the tests cover sending and receiving, chunked reads, saving and restoring line
 * settings, exclusive use, refusal of terminals that are not serial lines, and dropping a port
 * that vanishes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "support/PtyPort.h"
#include "support/QtPrint.h"

#include "device/DeviceLine.h"
#include "device/SerialLine.h"
#include "device/SerialPortManager.h"

namespace {

// The manager over a machine whose only port is a pty registered as COM5.
class SerialPortManagerTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp stops the test before it touches a pty that does not exist.
    void SetUp() override { ASSERT_TRUE(machine.ok()); }

    // Short-circuit evaluation means DeviceLine::setUp only runs on a port that opened.
    bool connect() { return ports.openPort(5) && DeviceLine::setUp(ports); }

    PtyPort machine{5};
    PtyPair& pty = machine.device;
    // Declared after machine, so it is built from the registry of an already constructed machine.
    SerialPortManager ports{machine.registry()};
};

// Another program, played by a child process that does one thing to the device and then
// waits to be killed.
class OtherProgram {
public:
    enum What {
        LockIt,        // opens the device and takes its lock, as a terminal program does
        MakeItItsTty,  // starts a session whose controlling terminal the device becomes
    };
    // The constructor returns only after the child has done its one step. The child writes a byte
    // to the pipe and the parent blocks reading it. If pipe fails, m_pid stays -1 and the
    // destructor does nothing.
    OtherProgram(const QString& path, What what) {
        const QByteArray native = path.toLocal8Bit();
        int ready[2];
        if (::pipe(ready) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            // setsid leaves the child with no controlling terminal. Opening the tty without
            // O_NOCTTY then makes the tty the child's controlling terminal.
            if (what == MakeItItsTty) ::setsid();
            const int fd = ::open(native.constData(), O_RDWR);
            // An exclusive flock marks the device busy, as terminal programs do.
            if (what == LockIt) ::flock(fd, LOCK_EX);
            (void)!::write(ready[1], "x", 1);
            // The child never returns into test code; it waits in pause until it is killed.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        // The read ends when the child writes, or at end of file if the child died first.
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    // Kills and reaps the child so that no process outlives the test.
    ~OtherProgram() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Returns an empty string if popen fails; fgets reads at most 511 characters per call.
QString run(const QString& command) {
    QString out;
    if (FILE* f = ::popen(command.toLocal8Bit().constData(), "r")) {
        char buf[512];
        while (::fgets(buf, sizeof buf, f)) out += QString::fromLocal8Bit(buf);
        ::pclose(f);
    }
    return out;
}

}  // namespace

// Before any open, the one port is listed and portName is empty.
TEST_F(SerialPortManagerTest, ListsThePortsOfItsRegistry) {
    const QList<PortInfo> list = ports.listPorts();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "COM5");
    EXPECT_EQ(list[0].devicePath, pty.slavePath());
    EXPECT_FALSE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "");
}

TEST_F(SerialPortManagerTest, SendTextWritesTheTextThenLfCr) {
    ASSERT_TRUE(connect());
    EXPECT_TRUE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "COM5");
    EXPECT_EQ(ports.devicePath(), pty.slavePath());
    // The text goes out followed by LF then CR.
    ports.sendText("AT");
    EXPECT_EQ(pty.readAll(), QByteArray::fromHex("41540a0d"));

    // Bytes a terminal would otherwise act on pass unchanged both ways.
    const QByteArray awkward = QByteArray::fromHex("000d0a1113ff037f");
    ports.sendText(awkward);
    EXPECT_EQ(pty.readAll(), awkward + "\n\r");
    // In the other direction, readText returns the same bytes unchanged.
    pty.write(awkward);
    EXPECT_EQ(ports.readText(), awkward);
}

// sendText with no port held does nothing. Empty text writes nothing at all, not even the line
// end, and reception stays on.
TEST_F(SerialPortManagerTest, EmptyTextOrNoPortWritesNothingAndKeepsReceptionOn) {
    ports.setReadHandler([](const QByteArray&) {});
    ports.sendText("AT");  // no port yet
    ASSERT_TRUE(connect());
    ports.sendText("");
    EXPECT_EQ(pty.readAll(), QByteArray());
    EXPECT_TRUE(ports.isReceiving());
    ports.sendText("x");
    EXPECT_TRUE(ports.isReceiving());
    EXPECT_EQ(pty.readAll(), QByteArray("x\n\r"));
}

// One readText call takes more than 80 bytes but at most ReadChunk. The loop collects the rest and
// stops on an empty read.
TEST_F(SerialPortManagerTest, ReadsWhatIsThereUpToAChunkAtATime) {
    ASSERT_TRUE(connect());
    QByteArray data;
    for (int i = 0; i < SerialPortManager::ReadChunk + 100; ++i) data.append(char(i));
    pty.write(data);
    QByteArray got = ports.readText();
    EXPECT_GT(got.size(), 80);
    EXPECT_LE(got.size(), SerialPortManager::ReadChunk);
    while (got.size() < data.size()) {
        const QByteArray more = ports.readText();
        if (more.isEmpty()) break;
        got += more;
    }
    EXPECT_EQ(got, data);
    QElapsedTimer t;
    t.start();
    // With nothing left, the read returns empty only after waiting.
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_GE(t.elapsed(), 25);  // waited for the read time-out
}

TEST_F(SerialPortManagerTest, TheLineIsRaw8N1At115200WhileHeld) {
    ASSERT_TRUE(connect());
    // As root TIOCEXCL lets stty in; otherwise ask through the pty's other end, which
    // reports the same settings.
    QString settings = run(QStringLiteral("stty -F %1 -a 2>/dev/null").arg(pty.slavePath()));
    if (settings.isEmpty())
        settings = run(QStringLiteral("stty -a <&%1").arg(pty.master()));
    // stty words: 115200 baud, 8 data bits, no parity, one stop bit, no hardware or software flow
    // control, non-canonical input, no echo, no output processing, and modem lines ignored.
    for (const char* word : {"speed 115200 baud", " cs8", "-parenb", "-cstopb", "-crtscts", "-ixon",
                             "-ixoff", "-icanon", "-echo", "-opost", "clocal"})
        EXPECT_TRUE(settings.contains(QLatin1String(word))) << word << " in " << settings.toStdString();
}

// A second SerialLine on the same path is refused with "in use by another program" while the
// manager holds it.
TEST_F(SerialPortManagerTest, AHeldPortCannotBeOpenedTwice) {
    ASSERT_TRUE(connect());
    SerialLine other;
    EXPECT_FALSE(other.open(pty.slavePath()));
    EXPECT_EQ(other.errorText(), "in use by another program");

    ports.closePort();
    EXPECT_FALSE(ports.isConnected());
    // Closing released the lock and the exclusive flag.
    EXPECT_TRUE(other.open(pty.slavePath()));
    // Now the other SerialLine holds the device, so the manager itself is refused.
    EXPECT_FALSE(ports.openPort(5));
    EXPECT_FALSE(ports.isConnected());
}

// A lock held by another process gives Busy with the device path. The holder text ends with
// "(process <pid>)" for that child.
TEST_F(SerialPortManagerTest, APortHeldByAnotherProgramIsRefusedNamingThatProgram) {
    OtherProgram other(pty.slavePath(), OtherProgram::LockIt);
    ASSERT_GT(other.pid(), 0);
    EXPECT_FALSE(ports.openPort(5));
    const auto failure = ports.lastOpenFailure();
    EXPECT_EQ(failure.error, SerialLine::OpenError::Busy);
    EXPECT_EQ(failure.devicePath, pty.slavePath());
    EXPECT_TRUE(failure.holder.endsWith(QStringLiteral("(process %1)").arg(other.pid()))) << failure.holder.toStdString();
}

// COM8 is linked to each target in turn, and the link is always listed because it points at a
// character device. Opening succeeds only for the registered pty; every other case fails with a
// reason that contains the case's text.
TEST_F(SerialPortManagerTest, OnlyTerminalsThatAreNobodysTerminalAreTakenAsPorts) {
    PtyPair someonesTerminal;
    ASSERT_TRUE(someonesTerminal.ok());
    OtherProgram shell(someonesTerminal.slavePath(), OtherProgram::MakeItItsTty);
    const struct {
        QString target;
        SerialLine::OpenError error;
        const char* why;
    } cases[] = {
        {"/dev/null", SerialLine::OpenError::NotASerialLine, "not a terminal device"},
        {"/dev/console", SerialLine::OpenError::NotASerialLine, "system console"},
        {"/dev/tty", SerialLine::OpenError::NotASerialLine, "/dev/tty"},
        {"/dev/ptmx", SerialLine::OpenError::NotASerialLine, "multiplexer"},
        {someonesTerminal.slavePath(), SerialLine::OpenError::NotASerialLine, "the terminal of"},
        {pty.slavePath(), SerialLine::OpenError::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // A target that does not exist on this machine is skipped.
        if (!QFile::exists(c.target)) continue;
        // The previous case's COM8 link is removed before a new one is made.
        machine.unregister(8);
        ASSERT_TRUE(QFile::link(c.target, machine.portsFolder() + "/COM8"));
        ASSERT_TRUE(ports.listPorts().size() == 2) << "a link to a character device is listed";
        const bool opened = ports.openPort(8);
        EXPECT_EQ(opened, c.error == SerialLine::OpenError::None);
        EXPECT_EQ(ports.lastOpenFailure().error, c.error);
        EXPECT_TRUE(ports.lastOpenFailure().reason.contains(QLatin1String(c.why)))
            << ports.lastOpenFailure().reason.toStdString();
        // Closing after each case keeps the successful last case from holding the port.
        ports.closePort();
    }
    // The session's terminal is named by the program that leads it.
    ASSERT_FALSE(ports.openDevice(someonesTerminal.slavePath()));
    EXPECT_TRUE(ports.lastOpenFailure().holder.endsWith(QStringLiteral("(process %1)").arg(shell.pid())))
        << ports.lastOpenFailure().holder.toStdString();
}

TEST_F(SerialPortManagerTest, TheLineSettingsFoundAtOpenArePutBackAtClose) {
    // A terminal as a shell would leave it: cooked, echoing, 9600 baud. The pty's other end
    // reads and sets the same settings.
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_oflag |= OPOST;
    ::cfsetispeed(&before, B9600);
    ::cfsetospeed(&before, B9600);
    ASSERT_EQ(::tcsetattr(pty.master(), TCSANOW, &before), 0);
    // Reading the settings back records what the pty actually accepted, so the later comparison
    // uses the real values.
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);

    ASSERT_TRUE(connect());
    termios held{};
    ASSERT_EQ(::tcgetattr(pty.master(), &held), 0);
    // While held, the line runs at 115200 with canonical mode and echo off.
    EXPECT_EQ(::cfgetospeed(&held), speed_t(B115200));
    EXPECT_EQ(held.c_lflag & (ICANON | ECHO), 0u);

    ports.closePort();
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.master(), &after), 0);
    // All four flag words and the speed are back as they were before the open.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(::cfgetospeed(&after), speed_t(B9600));
}

// An unlisted number or a missing path gives NotThere, and /dev/null fails too. With nothing held,
// setUp returns false, readText returns empty, and closePort does nothing.
TEST_F(SerialPortManagerTest, OpenFailsForPortsThatAreNotListedOrNotTerminals) {
    EXPECT_FALSE(ports.openPort(6));
    EXPECT_FALSE(ports.isConnected());
    EXPECT_EQ(ports.lastOpenFailure().error, SerialLine::OpenError::NotThere);
    EXPECT_FALSE(ports.openDevice(QStringLiteral("/nonexistent/tty")));
    EXPECT_EQ(ports.lastOpenFailure().error, SerialLine::OpenError::NotThere);
    EXPECT_FALSE(ports.openDevice(QStringLiteral("/dev/null")));  // not a terminal
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(DeviceLine::setUp(ports));
    EXPECT_EQ(ports.readText(), QByteArray());
    ports.closePort();  // nothing held: nothing happens
}

// A device opened by path takes its path as its port name.
TEST_F(SerialPortManagerTest, ADeviceOpenedByItsPathIsNamedByIt) {
    ASSERT_TRUE(ports.openDevice(pty.slavePath()));
    EXPECT_EQ(ports.portName(), pty.slavePath());
    ports.sendText("ok");
    EXPECT_EQ(pty.readAll(), QByteArray("ok\n\r"));
}

// The speed 123457 is refused, so setUpLine returns false. The empty read still waits at least 35
// ms, so the time-out passed in the same call was applied.
TEST_F(SerialPortManagerTest, RefusedSettingsAreReportedButTheRestIsStillSet) {
    ASSERT_TRUE(ports.openPort(5));
    EXPECT_FALSE(ports.setUpLine(123457, 30, 40));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_GE(t.elapsed(), 35);
    EXPECT_TRUE(ports.setUpLine(9600, 30, 30));
}

// Opening the held port again closes it first, so the manager's own lock does not block it.
TEST_F(SerialPortManagerTest, OpeningAgainClosesTheHeldPortFirst) {
    ASSERT_TRUE(connect());
    // Connect on the held port's own entry: it is closed and opened again.
    EXPECT_TRUE(ports.openPort(5));
    EXPECT_TRUE(ports.isConnected());
    ports.sendText("ok");
    EXPECT_EQ(pty.readAll(), QByteArray("ok\n\r"));
}

// Closing the pty's other end makes the write fail. sendText returns false, records an error and
// drops the port. A second send fails quietly, and the loss is reported only once.
TEST_F(SerialPortManagerTest, AWriteToAVanishedPortClosesItAndReportsOnce) {
    QStringList lost;
    ports.setPortLostHandler([&](const QString& name) { lost << name; });
    ASSERT_TRUE(connect());
    pty.closeMaster();
    EXPECT_FALSE(ports.sendText("AT"));
    EXPECT_FALSE(ports.lastWriteError().isEmpty());
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(ports.sendText("AT"));
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_EQ(lost, QStringList{"COM5"});
}

// Destroying a manager releases its port, so the fixture's manager can open it afterwards.
TEST_F(SerialPortManagerTest, AManagerThatGoesReleasesItsPort) {
    {
        SerialPortManager other(machine.registry());
        ASSERT_TRUE(other.openPort(5));
    }
    EXPECT_TRUE(connect());
}
