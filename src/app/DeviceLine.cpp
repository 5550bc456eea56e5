#include "app/DeviceLine.h"

#include "device/WinComportManager.h"
#include "core/text/AnsiText.h"

bool SendDeviceLine(TWinComportManager* manager, const QString& text,
                    const std::function<void(std::uint32_t ms)>& sleep) {
    if (text.isEmpty()) return false;
    const QByteArray line = ToAnsi(text + QStringLiteral("\r\n"));
    if (manager) manager->SendText(line);
    // The device needs the gap to take a line in before the next one starts.
    if (sleep) sleep(LinePauseMSec);
    return true;
}
