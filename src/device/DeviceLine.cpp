#include "device/DeviceLine.h"

#include "core/text/AnsiText.h"
#include "device/SerialPortManager.h"

namespace DeviceLine {

bool setUp(SerialPortManager& ports) {
    return ports.setUpLine(BaudRate, WriteTimeoutMSec, ReadTimeoutMSec);
}

QByteArray frame(const QString& text) { return toAnsi(text + QStringLiteral("\r\n")); }

bool send(SerialPortManager& ports, const QString& text, const Sleep& sleep) {
    if (text.isEmpty()) return false;
    (void)ports.sendText(frame(text));
    // The device needs the gap to take a line in before the next one starts.
    if (sleep) sleep(PauseMSec);
    return true;
}

}  // namespace DeviceLine
