#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TWinComportManager;

// Sends one line to the device as the Connection page does, for the page, the tone
// transfer and the command-line tool alike: the text, then CR LF, as 8-bit text (a
// character the code page lacks becomes "?"), handed to the port manager, which adds LF CR;
// then a pause of LinePauseMSec before anything else happens. Empty text sends nothing and
// does not pause. True when something was handed to the manager, also when no port is
// held (or no manager exists) and nothing went out.
bool SendDeviceLine(TWinComportManager* manager, const QString& text,
                    const std::function<void(std::uint32_t ms)>& sleep);

inline constexpr std::uint32_t LinePauseMSec = 20;
