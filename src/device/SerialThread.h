#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Hands a procedure to the UI thread and returns at once; the procedure runs later, in
// order, between UI events. The composition root installs one (on Qt a queued
// QMetaObject::invokeMethod). It must not wait for the procedure: the worker that calls
// it is joined by the UI thread at shut-down.
using UiHandOver = std::function<void(std::function<void()>)>;

// The receive worker of the port manager. It does no I/O of its own: it waits, and asks
// the UI thread to run the manager's read step (OnThreadReadString) when there is
// something for it to do.
//
// It never spins. With no port, no read step or no hand-over it sleeps on a condition.
// With a port it sleeps in poll(): for incoming bytes while reception is on, otherwise
// only for a hang-up, so a port that vanishes is noticed even while nobody reads. When
// the poll fires it hands one read step to the UI thread and sleeps on the condition until
// that step has run, so the UI queue never holds more than one step. Every state change
// wakes it through an eventfd.
class TSerialThread {
public:
    TSerialThread();
    // Terminates and waits; never blocks on the UI thread.
    ~TSerialThread();
    TSerialThread(const TSerialThread&) = delete;
    TSerialThread& operator=(const TSerialThread&) = delete;

    // The step run on the UI thread; set and called on the UI thread only.
    void SetOnThreadReadString(std::function<void()> step);
    void SetHandOver(UiHandOver handOver);

    // The descriptor to watch (-1: none) and whether bytes are wanted or only hang-ups.
    void Watch(int fd);
    void SetReceiving(bool receiving);
    // Stops watching; returns once the worker no longer uses the old descriptor, so the
    // caller may close it. Bounded: the worker is woken out of poll().
    void Unwatch();

    void Terminate();
    void WaitFor();

    // Read steps handed to the UI thread and wake-ups of the worker so far: what proves
    // that it does not spin.
    std::uint64_t Passes() const;
    std::uint64_t Wakeups() const;

private:
    struct Shared;
    static void Execute(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
