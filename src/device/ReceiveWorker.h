#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Hands a procedure to the UI thread and returns at once; the procedure runs later, in
// order, between UI events. The owner of the port manager installs one (on Qt a queued
// QMetaObject::invokeMethod). It must not wait for the procedure: the worker that calls
// it is joined by the UI thread at shut-down.
using UiHandOver = std::function<void(std::function<void()>)>;

// The receive worker of the port manager. It does no I/O of its own: it waits, and asks
// the UI thread to run the manager's read step when there is something for it to do.
//
// It never spins. With no port, no read step or no hand-over it sleeps on a condition.
// With a port it sleeps in poll(): for incoming bytes while reception is on, otherwise
// only for a hang-up, so a port that vanishes is noticed even while nobody reads. When
// the poll fires it hands one read step to the UI thread and sleeps on the condition until
// that step has run, so the UI queue never holds more than one step. When only a few
// bytes have arrived it first gives the device a millisecond to send more, so a fast
// device is read in steps of a few KB rather than one step per small piece. Every state change
// wakes it through an eventfd.
class ReceiveWorker {
public:
    ReceiveWorker();
    // Stops and joins; never blocks on the UI thread.
    ~ReceiveWorker();
    ReceiveWorker(const ReceiveWorker&) = delete;
    ReceiveWorker& operator=(const ReceiveWorker&) = delete;

    // The step run on the UI thread; set and called on the UI thread only.
    void setReadStep(std::function<void()> step);
    void setHandOver(UiHandOver handOver);

    // The descriptor to watch (-1: none) and whether bytes are wanted or only hang-ups.
    void watch(int fd);
    void setReceiving(bool receiving);
    // Stops watching; returns once the worker no longer uses the old descriptor, so the
    // caller may close it. Bounded: the worker is woken out of poll().
    void unwatch();

    // Read steps handed to the UI thread and wake-ups of the worker so far: what proves
    // that it does not spin.
    std::uint64_t passes() const;
    std::uint64_t wakeups() const;

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
