#pragma once

#include <cstdint>

// A timer of the UI thread. While enabled it calls its handler once per interval.
// Enabling starts the countdown from that moment; changing the interval of an enabled
// timer restarts the countdown with the new interval.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(std::uint32_t ms) = 0;
    virtual std::uint32_t interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};
