#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class SerialPortManager;

// One line to the device, as the Connection page, the tone transfer and the command-line
// tool all send it, and the line settings they all use.
namespace DeviceLine {

// The line as the device expects it: 115200 baud 8N1, with 30 ms bounds on a write and
// on the wait for the first byte of a read.
inline constexpr std::uint32_t BaudRate = 115200;
inline constexpr std::uint32_t WriteTimeoutMSec = 30;
inline constexpr std::uint32_t ReadTimeoutMSec = 30;
// The gap after every line, in which the device takes the line in.
inline constexpr std::uint32_t PauseMSec = 20;

using Sleep = std::function<void(std::uint32_t ms)>;

// Sets the held port up with the settings above; false when a setting was refused or no
// port is held.
bool setUp(SerialPortManager& ports);

// The bytes the port manager is handed for one line: text, then CR LF, as 8-bit text (a
// character the code page lacks becomes "?"). The manager adds LF CR.
QByteArray frame(const QString& text);

// Sends text, then CR LF, as 8-bit text (a character the code page lacks becomes "?"),
// handed to the port manager, which adds LF CR; then sleeps PauseMSec before anything
// else happens. Empty text sends nothing and does not pause. True when something was
// handed to the manager, also when no port is held and nothing went out.
bool send(SerialPortManager& ports, const QString& text, const Sleep& sleep);

}  // namespace DeviceLine
